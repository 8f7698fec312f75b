/*
 * Keeps each toolbar's buttons, texts, image lists and button rectangles in a process-wide table
 * keyed by window handle, and answers the TB_ messages from that record. CreateToolbarEx adds the
 * record once the window exists and WM_DESTROY removes it; a window without one gets default
 * handling. The host reads the buttons through ToolbarButtons and hands the user's presses to
 * ClickToolbarButton and DropDownToolbarButton, which send the parent the matching message.
 * Neither the table nor the single change listener has a lock.
 */
#include "platform/browser/toolbarcontrol.h"

#include <QFont>
#include <QFontMetrics>

#include <map>
#include <memory>

namespace {

constexpr const char* kToolbarClass = "ToolbarWindow32";
constexpr int kButtonHeight = 22;
constexpr int kImageWidth = 16;
constexpr int kPadding = 8;
constexpr int kArrowWidth = 12;

struct Toolbar {
    std::vector<TBBUTTON> buttons;
    std::vector<std::u16string> strings;
    // Keyed by the list number that the high word of a button's iBitmap names. Only the handles
    // are held; whoever made the lists destroys them.
    std::map<int, HIMAGELIST> imageLists;
    // Runs parallel to buttons, hidden ones included, so one index serves both. layOut must run
    // after any change to the buttons' number, style or text index.
    std::vector<RECT> rects;
};

std::map<HWND, std::unique_ptr<Toolbar>>& toolbars() {
    static std::map<HWND, std::unique_ptr<Toolbar>> table;
    return table;
}

ToolbarChangeListener& changeListener() {
    static ToolbarChangeListener listener;
    return listener;
}

void changed(HWND window) {
    // An empty std::function throws when called, so a process without a listener has to be caught
    // here.
    if (changeListener())
        changeListener()(window);
}

// Looks up with find, since operator[] would add an empty record for every foreign window asked
// about.
Toolbar* toolbarOf(HWND window) {
    auto found = toolbars().find(window);
    return found == toolbars().end() ? nullptr : found->second.get();
}

// An index outside the added strings gives an empty text, so a button may name no string at all.
std::u16string textOf(const Toolbar& toolbar, const TBBUTTON& button) {
    if (button.iString >= 0 && size_t(button.iString) < toolbar.strings.size())
        return toolbar.strings[size_t(button.iString)];
    return {};
}

// Places the buttons from left to right without gaps. A plain button is 16 + 8 = 24 wide; a shown
// text adds its measured width + 4, and an arrow of either kind adds 12 once. A plain button after
// a plain one thus spans 24 to 48.
void layOut(Toolbar& toolbar) {
    toolbar.rects.clear();
    QFontMetrics metrics{QFont()};
    LONG x = 0;
    for (const TBBUTTON& button : toolbar.buttons) {
        LONG width = kImageWidth + kPadding;
        if (button.fsStyle & BTNS_SHOWTEXT)
            width += metrics.horizontalAdvance(QString::fromStdU16String(textOf(toolbar, button))) +
                     kPadding / 2;
        if (button.fsStyle & (BTNS_DROPDOWN | BTNS_WHOLEDROPDOWN))
            width += kArrowWidth;
        toolbar.rects.push_back(RECT{x, 0, x + width, kButtonHeight});
        x += width;
    }
}

// With duplicate command ids the first button wins; -1 means none has the id.
int indexOf(const Toolbar& toolbar, int id) {
    for (size_t i = 0; i < toolbar.buttons.size(); ++i)
        if (toolbar.buttons[i].idCommand == id)
            return int(i);
    return -1;
}

// Returns the index of the first text added, which callers put into iString. With one string
// present, "a", NUL, "b", NUL, NUL adds indexes 1 and 2 and returns 1. The first text is taken
// before the end of the list is tested, so an empty list adds one empty string.
LRESULT addStrings(Toolbar& toolbar, LPARAM lParam) {
    auto* text = reinterpret_cast<LPCWSTR>(lParam);
    if (!text)
        return -1;
    LRESULT first = LRESULT(toolbar.strings.size());
    // A list of texts, each ended by NUL, the list by one more.
    do {
        std::u16string one(text);
        toolbar.strings.push_back(one);
        text += one.size() + 1;
    } while (*text);
    return first;
}

// Finds the button by command id, not by index, and copies only the fields dwMask names. Reading
// returns the button's index, so 0 is a success; -1 means failure in both directions.
LRESULT buttonInfo(Toolbar& toolbar, WPARAM id, TBBUTTONINFOW* info, bool set) {
    int index = indexOf(toolbar, int(id));
    if (!info || index < 0)
        return -1;
    TBBUTTON& button = toolbar.buttons[size_t(index)];
    if (set) {
        if (info->dwMask & TBIF_IMAGE)
            button.iBitmap = info->iImage;
        if (info->dwMask & TBIF_STATE)
            button.fsState = info->fsState;
        if (info->dwMask & TBIF_STYLE)
            button.fsStyle = info->fsStyle;
        if (info->dwMask & TBIF_COMMAND)
            button.idCommand = info->idCommand;
        // A new style can add or drop the text or the arrow, which moves every button to the right
        // of this one.
        layOut(toolbar);
        return TRUE;
    }
    if (info->dwMask & TBIF_IMAGE)
        info->iImage = button.iBitmap;
    if (info->dwMask & TBIF_STATE)
        info->fsState = button.fsState;
    if (info->dwMask & TBIF_STYLE)
        info->fsStyle = button.fsStyle;
    if (info->dwMask & TBIF_COMMAND)
        info->idCommand = button.idCommand;
    return index;
}

LRESULT toolbarProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        // The record goes before the listener is called, so a listener that asks already finds
        // that this is no toolbar.
        if (toolbars().erase(window))
            changed(window);
        return 0;
    }
    // Messages sent while CreateWindowExA is still running arrive before the record exists and
    // take this way out.
    Toolbar* toolbar = toolbarOf(window);
    if (!toolbar)
        return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
    case TB_SETIMAGELIST:
    case TB_ADDSTRINGW:
    case TB_ADDBUTTONSW:
    case TB_ENABLEBUTTON:
    case TB_SETBUTTONINFOW:
        changed(window);
        break;
    default:
        break;
    }
    switch (message) {
    // Accepted without effect: sizes come from the constants above, and adding buttons lays them
    // out at once.
    case TB_BUTTONSTRUCTSIZE:
    case TB_AUTOSIZE:
    case CCM_SETVERSION:
    case TB_SETEXTENDEDSTYLE:
        return 0;
    case TB_SETIMAGELIST:
    case TB_SETHOTIMAGELIST: {
        if (message == TB_SETHOTIMAGELIST)
            return 0;
        // A number used for the first time gets a null entry, so the caller receives null as the
        // previous list.
        HIMAGELIST& list = toolbar->imageLists[int(wParam)];
        return reinterpret_cast<LRESULT>(std::exchange(list, reinterpret_cast<HIMAGELIST>(lParam)));
    }
    case TB_ADDSTRINGW:
        return addStrings(*toolbar, lParam);
    case TB_ADDBUTTONSW: {
        auto* buttons = reinterpret_cast<const TBBUTTON*>(lParam);
        if (!buttons)
            return FALSE;
        // The entries are copied, so the caller's array may go after the call. Texts are measured
        // in the layout that follows and TB_ADDSTRINGW does not repeat it, so strings have to be
        // added before the buttons that show them.
        toolbar->buttons.insert(toolbar->buttons.end(), buttons, buttons + wParam);
        layOut(*toolbar);
        return TRUE;
    }
    case TB_BUTTONCOUNT:
        return LRESULT(toolbar->buttons.size());
    case TB_COMMANDTOINDEX:
        return indexOf(*toolbar, int(wParam));
    case TB_GETBUTTON:
        // wParam is an unsigned index, so a negative one turns huge and fails this test too.
        if (wParam >= toolbar->buttons.size() || !lParam)
            return FALSE;
        *reinterpret_cast<TBBUTTON*>(lParam) = toolbar->buttons[wParam];
        return TRUE;
    case TB_GETITEMRECT:
        if (wParam >= toolbar->rects.size() || !lParam)
            return FALSE;
        *reinterpret_cast<RECT*>(lParam) = toolbar->rects[wParam];
        return TRUE;
    case TB_ENABLEBUTTON: {
        int index = indexOf(*toolbar, int(wParam));
        if (index < 0)
            return FALSE;
        BYTE& state = toolbar->buttons[size_t(index)].fsState;
        // Only the low word of lParam decides, and the other state bits, such as checked and
        // hidden, are kept.
        state =
            LOWORD(DWORD(lParam)) ? BYTE(state | TBSTATE_ENABLED) : BYTE(state & ~TBSTATE_ENABLED);
        return TRUE;
    }
    case TB_ISBUTTONENABLED: {
        int index = indexOf(*toolbar, int(wParam));
        return index >= 0 && (toolbar->buttons[size_t(index)].fsState & TBSTATE_ENABLED);
    }
    case TB_GETBUTTONINFOW:
    case TB_SETBUTTONINFOW:
        return buttonInfo(*toolbar, wParam, reinterpret_cast<TBBUTTONINFOW*>(lParam),
                          message == TB_SETBUTTONINFOW);
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

// Finds a button the user could press: present, enabled and not hidden. The pointer leads into the
// toolbar's vector and holds only until buttons are added or the toolbar ends.
const TBBUTTON* pressable(HWND window, int id, Toolbar*& toolbar) {
    toolbar = toolbarOf(window);
    if (!toolbar)
        return nullptr;
    int index = indexOf(*toolbar, id);
    if (index < 0)
        return nullptr;
    const TBBUTTON& button = toolbar->buttons[size_t(index)];
    if (!(button.fsState & TBSTATE_ENABLED) || (button.fsState & TBSTATE_HIDDEN))
        return nullptr;
    return &button;
}

} // namespace

HWND CreateToolbarEx(HWND parent, DWORD style, UINT id, int, void*, UINT_PTR,
                     const TBBUTTON* buttons, int buttonCount, int, int, int, int, UINT) {
    // Runs once per process; a failed registration is remembered and makes each later call return
    // null.
    static const ATOM registered = [] {
        WNDCLASSA windowClass{0, toolbarProcedure, kToolbarClass};
        return RegisterClassA(&windowClass);
    }();
    if (!registered)
        return nullptr;
    HWND window = CreateWindowExA(0, kToolbarClass, nullptr, style, 0, 0, 0, kButtonHeight, parent,
                                  id, nullptr);
    if (!window)
        return nullptr;
    // The record has to be in place before the buttons are sent, or TB_ADDBUTTONSW would fall
    // through to DefWindowProcA.
    toolbars()[window] = std::make_unique<Toolbar>();
    changed(window);
    if (buttons && buttonCount > 0)
        SendMessage(window, TB_ADDBUTTONSW, WPARAM(buttonCount), reinterpret_cast<LPARAM>(buttons));
    return window;
}

void SetToolbarChangeListener(ToolbarChangeListener listener) {
    changeListener() = std::move(listener);
}

bool IsToolbarWindow(HWND window) {
    return toolbarOf(window) != nullptr;
}

std::vector<ToolbarButtonView> ToolbarButtons(HWND window) {
    std::vector<ToolbarButtonView> views;
    Toolbar* toolbar = toolbarOf(window);
    if (!toolbar)
        return views;
    for (size_t i = 0; i < toolbar->buttons.size(); ++i) {
        const TBBUTTON& button = toolbar->buttons[i];
        if (button.fsState & TBSTATE_HIDDEN)
            continue;
        ToolbarButtonView view;
        view.id = button.idCommand;
        view.text = textOf(*toolbar, button);
        // The high word picks the list and the low word the image: 0x00010001 is image 1 of list
        // 1. Without such a list the image stays null.
        auto list = toolbar->imageLists.find(HIWORD(DWORD(button.iBitmap)));
        if (list != toolbar->imageLists.end())
            view.image = ImageListImage(list->second, LOWORD(DWORD(button.iBitmap)));
        view.enabled = button.fsState & TBSTATE_ENABLED;
        view.checked = button.fsState & TBSTATE_CHECKED;
        view.showText = button.fsStyle & BTNS_SHOWTEXT;
        view.dropDown = button.fsStyle & BTNS_DROPDOWN;
        view.wholeDropDown = button.fsStyle & BTNS_WHOLEDROPDOWN;
        // Uses i, the index among all buttons, because hidden ones are missing from views but not
        // from rects.
        view.rect = i < toolbar->rects.size() ? toolbar->rects[i] : RECT{};
        views.push_back(std::move(view));
    }
    return views;
}

// A button with a separate arrow can still be clicked; only the whole drop-down is refused.
bool ClickToolbarButton(HWND window, int id) {
    Toolbar* toolbar = nullptr;
    const TBBUTTON* button = pressable(window, id, toolbar);
    if (!button || (button->fsStyle & BTNS_WHOLEDROPDOWN))
        return false;
    SendMessage(GetParent(window), WM_COMMAND, WPARAM(LOWORD(DWORD(id))),
                reinterpret_cast<LPARAM>(window));
    return true;
}

bool DropDownToolbarButton(HWND window, int id) {
    Toolbar* toolbar = nullptr;
    const TBBUTTON* button = pressable(window, id, toolbar);
    if (!button || !(button->fsStyle & (BTNS_DROPDOWN | BTNS_WHOLEDROPDOWN)))
        return false;
    // The notice carries copies of the button and its rectangle, taken before sending, so the
    // parent may change the toolbar while it handles the message.
    NMTOOLBARW notice{};
    notice.hdr = NMHDR{window, UINT_PTR(0), TBN_DROPDOWN};
    notice.iItem = id;
    notice.tbButton = *button;
    notice.rcButton = toolbar->rects[size_t(indexOf(*toolbar, id))];
    SendMessage(GetParent(window), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notice));
    return true;
}
