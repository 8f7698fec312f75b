/*
 * Runs a browser band whose buttons follow the engine pair that the information store holds for
 * this window. SetSite builds the band window, the toolbar, the store cookie and the event
 * connection. Navigation events and ShowDW post WM_REFRESH to the band window, and its handler
 * asks the store about the pair and enables or disables each button. The first successful refresh
 * also subclasses the site window, and only from then on do clicks and arrow presses arrive here.
 * unsite takes down the windows, the subclass and the event connection, while the groups' choices
 * outlive the object in the registry.
 */
#include "browser/toolbar/veskietoolbar.h"

#include "browser/toolbar/runningcomponents.h"
#include "browser/toolbar/toolbarclasses.h"
#include "framework/componentbutton.h"
#include "framework/storeconnection.h"
#include "platform/browser/serviceprovider.h"
#include "platform/com/activation.h"
#include "platform/com/hresultexception.h"
#include "platform/ui/popupmenus.h"
#include "platform/ui/windowmessage.h"
#include "platform/ui/windowops.h"

#include <algorithm>

namespace {

constexpr const char* kBandWindowClass = "QnBrowserStripBand";
constexpr const char* kToolbarHostClass = "InternetToolbarHost";
constexpr const char16_t* kBandTitle = u"Varnel";
constexpr DWORD kChildStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
// NOPARENTALIGN and NORESIZE stop the control from placing and sizing itself in its parent, which
// leaves the layout to the host. TBSTYLE_LIST puts a button's text beside its picture.
constexpr DWORD kToolbarStyle = kChildStyle | TBSTYLE_TRANSPARENT | TBSTYLE_LIST | TBSTYLE_FLAT |
                                TBSTYLE_TOOLTIPS | CCS_NODIVIDER | CCS_NOPARENTALIGN | CCS_NORESIZE;

} // namespace

VeskIEToolbar::VeskIEToolbar() {
    // The groups are read once per object, so later registry changes reach only toolbars created
    // afterwards.
    groups_.LoadGroups(HKEY_LOCAL_MACHINE, kAddinComponentKey, HKEY_CURRENT_USER, kToolbarStateKey);
}

VeskIEToolbar::~VeskIEToolbar() {
    // Members are destroyed after this body, so groups_ is still whole both for unsiting its
    // components and for saving.
    unsite();
    groups_.SaveGroupState(HKEY_CURRENT_USER, kToolbarStateKey);
}

HRESULT VeskIEToolbar::InterfaceSupportsErrorInfo(REFIID riid) {
    return riid == IidOf<IVeskIEToolbar> ? S_OK : S_FALSE;
}

HRESULT VeskIEToolbar::Invoke(DISPID dispId, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                              UINT*) {
    // The refresh is posted, not run here, so the browser's event call returns before the store is
    // asked anything. Other events are accepted and ignored.
    if (dispId == DISPID_NAVIGATECOMPLETE2 && bandWindow_)
        PostMessage(bandWindow_, WM_REFRESH, 0, 0);
    else if (dispId == DISPID_ONQUIT || dispId == DISPID_QUIT)
        releaseStore();
    return S_OK;
}

// The window is going: its record goes with it, so that a later window
// given the same cookie starts afresh.
void VeskIEToolbar::releaseStore() {
    if (ComPtr<IIEInfoServer2> records = store_.query<IIEInfoServer2>())
        records->RemoveRecord(cookie_);
    // With the pointer cleared, a later call of store() connects again.
    store_ = nullptr;
}

HRESULT VeskIEToolbar::SetSite(IUnknown* site) {
    // A second site replaces the first cleanly, and a null site ends here with everything taken
    // down.
    unsite();
    site_ = site;
    if (!site)
        return S_OK;
    // The browser is optional at this point. Without it refresh returns early, so the buttons stay
    // disabled as addToolButton made them. A site window is required, and lacking one fails the
    // call.
    if (ComPtr<IServiceProvider> services = site_.query<IServiceProvider>()) {
        services->QueryService(SID_SWebBrowserApp, IidOf<IWebBrowser2>, browser_.putVoid());
        LONG window = 0;
        if (browser_ && SUCCEEDED(browser_->get_HWND(&window)))
            browserWindow_ = HwndFromLong(window);
    }
    ComPtr<IOleWindow> siteWindow = site_.query<IOleWindow>();
    if (!siteWindow || FAILED(siteWindow->GetWindow(&siteWindow_)) || !siteWindow_)
        return E_FAIL;
    inputObjectSite_ = site_.query<IInputObjectSite>();

    std::lock_guard lock(lock_);
    // The initializer runs once per process and its result is kept, so a failed registration also
    // makes later SetSite calls return E_FAIL.
    static const ATOM registered = [] {
        WNDCLASSA windowClass{0, bandProcedure, kBandWindowClass};
        return RegisterClassA(&windowClass);
    }();
    // The window has no size and serves to receive posted messages. Passing this as the creation
    // parameter lets bandProcedure find the object.
    bandWindow_ = registered ? CreateWindowExA(0, kBandWindowClass, "", kChildStyle, 0, 0, 0, 0,
                                               siteWindow_, 0, this)
                             : nullptr;
    if (!bandWindow_)
        return E_FAIL;
    // The toolbar is a child of the site's window, so its WM_COMMAND and WM_NOTIFY go there and
    // not to the band window. This is why the site window gets subclassed. A failed creation does
    // not fail SetSite, and setUpToolbar then does nothing.
    toolbarWindow_ = CreateToolbarEx(siteWindow_, kToolbarStyle, 0, 0, nullptr, 0, nullptr, 0, 0, 0,
                                     0, 0, sizeof(TBBUTTON));
    // Needs siteWindow_ and browserWindow_, and must come before a refresh, since each store query
    // is made under this cookie.
    cookie_ = chooseCookie();
    setUpToolbar();
    connectEvents();
    return S_OK;
}

void VeskIEToolbar::unsite() {
    UnsiteComponents(groups_);
    // The subclass carries a raw pointer to this object, so it must not outlast it. Procedure and
    // id have to match those given in updateState.
    if (siteSubclassed_)
        RemoveWindowSubclass(siteWindow_, siteProcedure, reinterpret_cast<UINT_PTR>(this));
    siteSubclassed_ = false;
    // Advise gave the connection point a reference to this object, and Unadvise makes it let go.
    if (events_)
        events_->Unadvise(adviseCookie_);
    events_ = nullptr;
    adviseCookie_ = 0;
    if (toolbarWindow_)
        DestroyWindow(toolbarWindow_);
    // Destroying the window also discards any WM_REFRESH still queued for it.
    if (bandWindow_)
        DestroyWindow(bandWindow_);
    // The site and browser windows belong to others, so they are forgotten and not destroyed.
    toolbarWindow_ = bandWindow_ = siteWindow_ = browserWindow_ = nullptr;
    browser_ = nullptr;
    inputObjectSite_ = nullptr;
    site_ = nullptr;
}

HRESULT VeskIEToolbar::GetSite(REFIID iid, void** site) {
    if (!site)
        return E_POINTER;
    *site = nullptr;
    // QueryInterface takes the reference the caller must release. Without a site the result is
    // E_FAIL and a null pointer.
    return site_ ? site_->QueryInterface(iid, site) : E_FAIL;
}

LONG VeskIEToolbar::chooseCookie() const {
    // Climbs from the site's parent and takes the nearest toolbar host as the window's identity.
    // The browser's own window is used when no ancestor has that class.
    for (HWND window = GetParent(siteWindow_); window; window = GetParent(window)) {
        char name[64] = {};
        if (GetClassNameA(window, name, sizeof name) && std::string_view(name) == kToolbarHostClass)
            return HwndToLong(window);
    }
    return HwndToLong(browserWindow_);
}

void VeskIEToolbar::setUpToolbar() {
    if (!toolbarWindow_)
        return;
    // Styles are OR-ed in, so bits the control already has are kept.
    SetWindowLongA(toolbarWindow_, GWL_STYLE,
                   GetWindowLongA(toolbarWindow_, GWL_STYLE) | LONG(kToolbarStyle));
    SetWindowLongA(toolbarWindow_, GWL_EXSTYLE,
                   GetWindowLongA(toolbarWindow_, GWL_EXSTYLE) | LONG(WS_EX_TOOLWINDOW));
    // The control must know the size of TBBUTTON before buttons are added.
    SendMessage(toolbarWindow_, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    // DRAWDDARROWS gives drop-down buttons a separate arrow, and MIXEDBUTTONS limits visible text
    // to buttons with BTNS_SHOWTEXT.
    SendMessage(toolbarWindow_, TB_SETEXTENDEDSTYLE, 0,
                TBSTYLE_EX_DRAWDDARROWS | TBSTYLE_EX_MIXEDBUTTONS | TBSTYLE_EX_HIDECLIPPEDBUTTONS);
    SendMessage(toolbarWindow_, CCM_SETVERSION, 5, 0);
    // Each group gets a run of ids as long as its icon count. With counts 3 and 8, the first group
    // starts at kFirstCommand, the second at kFirstCommand + 3 and a third at kFirstCommand + 11.
    int idBase = ToolbarGroups::kFirstCommand;
    for (size_t i = 0; i < groups_.Count(); ++i) {
        addToolButton(i, idBase);
        idBase += groups_.Group(i).IconCount();
    }
    SendMessage(toolbarWindow_, TB_AUTOSIZE, 0, 0);
}

void VeskIEToolbar::addToolButton(size_t index, int idBase) {
    ToolbarGroup& group = groups_.Group(index);
    // The group's index doubles as the image list's number, which the button's picture refers to.
    SendMessage(toolbarWindow_, TB_SETIMAGELIST, index, reinterpret_cast<LPARAM>(group.imageList));
    SendMessage(toolbarWindow_, TB_SETHOTIMAGELIST, index,
                reinterpret_cast<LPARAM>(group.imageList));
    // A list of texts ends with an empty one.
    const std::u16string caption = group.caption + u'\0';
    const LRESULT text =
        SendMessage(toolbarWindow_, TB_ADDSTRINGW, 0, reinterpret_cast<LPARAM>(caption.c_str()));
    TBBUTTON button{};
    // The low word is the picture and the high word the image list, so picture 2 of group 1 is
    // 0x00010002.
    button.iBitmap = int(MAKELONG(WORD(group.currentCommand), WORD(index)));
    // Two or more components give a button with an arrow for the menu. A single component with
    // several pictures makes the whole button a drop-down, so a press arrives as TBN_DROPDOWN.
    // Other groups get a plain button.
    BYTE style = group.defaultShowText ? BTNS_SHOWTEXT : BTNS_BUTTON;
    if (group.components.size() >= 2)
        style |= BTNS_DROPDOWN;
    else if (ImageList_GetImageCount(group.imageList) > 1)
        style |= BTNS_WHOLEDROPDOWN;
    // A group of several components starting at command 2 gets idBase + 2. The id then stays fixed
    // when currentCommand changes, because showImage alters only the picture.
    button.idCommand = idBase + ((style & BTNS_DROPDOWN) ? group.currentCommand : 0);
    // No TBSTATE_ENABLED: the button stays disabled until a refresh has asked the store.
    button.fsState = 0;
    button.fsStyle = style;
    button.iString = text;
    SendMessage(toolbarWindow_, TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&button));
}

void VeskIEToolbar::connectEvents() {
    ComPtr<IConnectionPointContainer> points = browser_.query<IConnectionPointContainer>();
    if (!points || FAILED(points->FindConnectionPoint(DIID_DWebBrowserEvents2, events_.put())) ||
        !events_)
        return;
    // events_ is kept only for a live connection, so unsite never unadvises one that was not made.
    // Without events, refreshes come only from ShowDW.
    if (FAILED(events_->Advise(unknown(), &adviseCookie_)))
        events_ = nullptr;
}

// Connects on first use. Code that passes store_.get() on relies on an earlier call of this
// method.
IIEInfoServer& VeskIEToolbar::store() {
    if (!store_)
        store_ = ConnectInfoStore();
    return *store_;
}

// Only the first component is considered, and its object is obtained on demand. Callers must be
// ready for null.
ComPtr<IComponentButton> VeskIEToolbar::componentButton(ToolbarGroup& group) {
    if (group.components.empty())
        return nullptr;
    ToolbarComponent& component = group.components.front();
    if (!EnsureComponentObject(component))
        return nullptr;
    return component.object.query<IComponentButton>();
}

LRESULT VeskIEToolbar::bandProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Some messages arrive before WM_CREATE, when the user data is still null, hence the check of
    // band below.
    if (message == WM_CREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        return 0;
    }
    auto* band = reinterpret_cast<VeskIEToolbar*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (message == WM_REFRESH && band) {
        band->refresh();
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT VeskIEToolbar::siteProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                     UINT_PTR, UINT_PTR data) {
    auto* band = reinterpret_cast<VeskIEToolbar*>(data);
    // The command is still passed down the subclass chain afterwards, so the site sees it too.
    if (message == WM_COMMAND)
        band->onCommand(wParam, lParam);
    if (message == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // Other controls can notify through the same site window, so the sender is compared as
        // well. Returning 0 tells the toolbar that the drop-down was handled.
        if (header && header->code == TBN_DROPDOWN && header->hwndFrom == band->toolbarWindow_) {
            band->onDropDown(*reinterpret_cast<const NMTOOLBARW*>(lParam));
            return 0;
        }
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

void VeskIEToolbar::refresh() {
    LONG ready = READYSTATE_UNINITIALIZED;
    if (!browser_ || FAILED(browser_->get_ReadyState(&ready)) || ready == READYSTATE_UNINITIALIZED)
        return;
    // An exception must not leave a window procedure. After a failed refresh the buttons wait for
    // the next one.
    try {
        updateState();
    } catch (...) {
    }
}

// Each refresh updates the buttons, so they follow pair changes made
// anywhere since the last one.
void VeskIEToolbar::updateState() {
    // SetSite holds the same lock while it creates the windows and the toolbar.
    std::lock_guard lock(lock_);
    LONG valid = 0;
    LONG cross = 0;
    // Both questions are asked before any button is touched, so a failing store leaves the buttons
    // as they were.
    ThrowIfFailed(store().IsValidCurrentEnginePair(cookie_, &valid));
    ThrowIfFailed(store().IsCrossEnginePair(cookie_, &cross));
    for (size_t i = 0; i < groups_.Count(); ++i)
        updateButton(i, valid == 1, cross == 0);
    // Done once the store has answered, so presses are not handled before the first successful
    // update. If the call fails the flag stays false and the next refresh tries again.
    if (!siteSubclassed_)
        siteSubclassed_ =
            SetWindowSubclass(siteWindow_, siteProcedure, reinterpret_cast<UINT_PTR>(this),
                              reinterpret_cast<UINT_PTR>(this));
}

// Takes the pair's state from the caller, which is either the store's answer or what a component
// reported after a press. A dictIt group needs a pair that is valid and not crossed: valid but
// crossed disables its button, unless ignoreEngine is set, which enables it in every case.
void VeskIEToolbar::updateButton(size_t index, bool valid, bool notCross) {
    TBBUTTON button{};
    // Buttons were added in group order, so the index is also the button's position. This lookup
    // supplies the id that TB_ENABLEBUTTON needs.
    if (!SendMessage(toolbarWindow_, TB_GETBUTTON, index, reinterpret_cast<LPARAM>(&button)))
        return;
    ToolbarGroup& group = groups_.Group(index);
    if (group.components.size() == 1 && ImageList_GetImageCount(group.imageList) > 1) {
        LONG offset = 0, usable = 0, usableDirect = 0;
        ComPtr<IComponentButton> component = componentButton(group);
        if (!component ||
            FAILED(component->QueryState(cookie_, reinterpret_cast<UINT_PTR>(store_.get()), &offset,
                                         &usable, &usableDirect)))
            offset = 0;
        followImage(index, offset);
    } else if (group.dictIt && valid) {
        valid = notCross;
    }
    const bool enabled = group.ignoreEngine || valid;
    SendMessage(toolbarWindow_, TB_ENABLEBUTTON, WPARAM(button.idCommand), enabled);
}

// Only pictures the group has are shown and remembered.
void VeskIEToolbar::followImage(size_t index, LONG offset) {
    ToolbarGroup& group = groups_.Group(index);
    // With 8 pictures, offsets 0 to 7 pass. An unchanged offset needs no redraw.
    if (offset == group.currentCommand || offset < 0 ||
        offset >= ImageList_GetImageCount(group.imageList))
        return;
    group.currentCommand = offset;
    showImage(index);
}

void VeskIEToolbar::showImage(size_t index) {
    TBBUTTON button{};
    if (!SendMessage(toolbarWindow_, TB_GETBUTTON, index, reinterpret_cast<LPARAM>(&button)))
        return;
    TBBUTTONINFOW info{};
    info.cbSize = sizeof info;
    info.dwMask = TBIF_IMAGE;
    info.iImage = int(MAKELONG(WORD(groups_.Group(index).currentCommand), WORD(index)));
    SendMessage(toolbarWindow_, TB_SETBUTTONINFOW, WPARAM(button.idCommand),
                reinterpret_cast<LPARAM>(&info));
}

void VeskIEToolbar::onCommand(WPARAM wParam, LPARAM lParam) {
    // lParam is zero for menu and accelerator commands. Comparing alone would match those while
    // toolbarWindow_ is null, hence the second test.
    if (reinterpret_cast<HWND>(lParam) != toolbarWindow_ || !toolbarWindow_)
        return;
    try {
        LONG valid = 0;
        // The pair may have changed since the last refresh, so the store is asked again at the
        // press. The call also fills store_ for RunComponent.
        ThrowIfFailed(store().IsValidCurrentEnginePair(cookie_, &valid));
        if (valid != 1)
            return;
        if (ToolbarGroup* group = groups_.GroupOfCommand(LOWORD(DWORD(wParam))))
            RunComponent(*group, cookie_, site_.get(), browser_.get(), store_.get());
    } catch (...) {
    }
}

void VeskIEToolbar::onDropDown(const NMTOOLBARW& notice) {
    try {
        POINT topLeft{notice.rcButton.left, notice.rcButton.top};
        POINT bottomRight{notice.rcButton.right, notice.rcButton.bottom};
        // The notice gives client coordinates, while the popup menu is placed in screen
        // coordinates.
        ClientToScreen(toolbarWindow_, &topLeft);
        ClientToScreen(toolbarWindow_, &bottomRight);
        LONG ignored = 0;
        // The answer does not matter here; the call makes sure store_ is connected before its
        // pointer is handed on.
        store().IsValidCurrentEnginePair(cookie_, &ignored);
        size_t index = 0;
        ToolbarGroup* group = groups_.GroupOfCommand(notice.iItem, &index);
        if (!group)
            return;
        // A lone component handles the press itself and is then asked for its new state. Its
        // answer sets this button's picture and the enabling of the other buttons, without another
        // question to the store.
        if (group->components.size() <= 1) {
            ComPtr<IComponentButton> component = componentButton(*group);
            const UINT_PTR store = reinterpret_cast<UINT_PTR>(store_.get());
            LONG offset = 0, usable = 0, usableDirect = 0;
            if (!component ||
                FAILED(component->Press(cookie_, store, HwndToLong(toolbarWindow_), topLeft.x,
                                        topLeft.y, bottomRight.x, bottomRight.y)) ||
                FAILED(component->QueryState(cookie_, store, &offset, &usable, &usableDirect)))
                return;
            followImage(index, offset);
            for (size_t other = 0; other < groups_.Count(); ++other)
                if (other != index)
                    updateButton(other, usable != 0, usableDirect != 0);
        } else {
            ScopedPopupMenu popup;
            for (size_t i = 0; i < group->components.size(); ++i) {
                const ToolbarComponent& component = group->components[i];
                // Item ids start at 1 because TrackPopupMenuEx returns 0 when nothing is chosen.
                // Component 2 thus has id 3, while its bitmap is set by position 2.
                AppendMenuW(popup.get(),
                            MF_STRING | (LONG(i) == group->currentCommand ? MF_CHECKED : 0), i + 1,
                            component.caption.c_str());
                if (!component.menuBitmaps.empty())
                    SetMenuItemBitmaps(popup.get(), UINT(i), MF_BYPOSITION,
                                       component.menuBitmaps.front(),
                                       component.menuBitmaps.front());
            }
            // The button's rectangle is excluded, so the menu opens beside the button and does not
            // cover it.
            TPMPARAMS params{sizeof(TPMPARAMS),
                             RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y}};
            const UINT chosen =
                UINT(TrackPopupMenuEx(popup.get(), TPM_RETURNCMD | TPM_NONOTIFY | TPM_VERTICAL,
                                      topLeft.x, bottomRight.y, toolbarWindow_, &params));
            if (chosen >= 1 && chosen <= group->components.size()) {
                // Set before the run, because RunComponent is given the group and not the chosen
                // item.
                group->currentCommand = LONG(chosen - 1);
                RunComponent(*group, cookie_, site_.get(), browser_.get(), store_.get());
                showImage(index);
            }
        }
        // Also reached after a cancelled menu, but not after the early returns above.
        groups_.SaveGroupState(HKEY_CURRENT_USER, kToolbarStateKey);
    } catch (...) {
    }
}

// Hands out the toolbar, not the band window. After CloseDW the handle is null and the result is
// still S_OK.
HRESULT VeskIEToolbar::GetWindow(HWND* window) {
    if (!window)
        return E_POINTER;
    *window = toolbarWindow_;
    return S_OK;
}

HRESULT VeskIEToolbar::ShowDW(BOOL show) {
    if (!toolbarWindow_)
        return S_OK;
    if (!show) {
        ShowWindow(toolbarWindow_, SW_HIDE);
        return S_OK;
    }
    ShowWindow(toolbarWindow_, SW_SHOW);
    LONG ready = READYSTATE_UNINITIALIZED;
    // Catches up on pair changes made while the band was hidden. If the browser is not ready yet,
    // a later navigation event brings the refresh.
    if (browser_ && SUCCEEDED(browser_->get_ReadyState(&ready)) &&
        ready != READYSTATE_UNINITIALIZED)
        PostMessage(bandWindow_, WM_REFRESH, 0, 0);
    return S_OK;
}

HRESULT VeskIEToolbar::CloseDW(DWORD) {
    // Only the toolbar goes; the band window, the events and the site remain until unsite.
    // Clearing the handle keeps unsite from destroying it twice.
    ShowDW(FALSE);
    if (toolbarWindow_)
        DestroyWindow(toolbarWindow_);
    toolbarWindow_ = nullptr;
    return S_OK;
}

HRESULT VeskIEToolbar::GetBandInfo(DWORD, DWORD, DESKBANDINFO* info) {
    if (!info)
        return E_POINTER;
    LONG width = 0, height = 0;
    const LRESULT count = toolbarWindow_ ? SendMessage(toolbarWindow_, TB_BUTTONCOUNT, 0, 0) : 0;
    for (LRESULT i = 0; i < count; ++i) {
        RECT rect{};
        // Hidden buttons give no rectangle and add nothing. Buttons of 60 by 22 and 40 by 24 make
        // a minimum size of 100 by 24.
        if (SendMessage(toolbarWindow_, TB_GETITEMRECT, WPARAM(i),
                        reinterpret_cast<LPARAM>(&rect))) {
            width += rect.right - rect.left;
            height = std::max(height, rect.bottom - rect.top);
        }
    }
    if (info->dwMask & DBIM_MINSIZE)
        info->ptMinSize = POINT{width, height};
    if (info->dwMask & DBIM_MAXSIZE)
        info->ptMaxSize = POINT{width, 0};
    if (info->dwMask & DBIM_INTEGRAL)
        info->ptIntegral = POINT{-1, -1};
    if (info->dwMask & DBIM_ACTUAL)
        info->ptActual = POINT{width, 0};
    if (info->dwMask & DBIM_TITLE) {
        std::u16string_view title(kBandTitle);
        std::copy(title.begin(), title.end(), info->wszTitle);
        // The view carries no terminator, so it is added here. The title is a short constant that
        // fits the fixed field.
        info->wszTitle[title.size()] = u'\0';
    }
    if (info->dwMask & DBIM_MODEFLAGS)
        info->dwModeFlags = DBIMF_BREAK;
    // Clearing the bit tells the host that no background colour was supplied.
    info->dwMask &= ~DBIM_BKCOLOR;
    return S_OK;
}

HRESULT VeskIEToolbar::GetClassID(CLSID* clsid) {
    if (!clsid)
        return E_POINTER;
    *clsid = CLSID_VeskIEToolbar;
    return S_OK;
}

HRESULT VeskIEToolbar::HasFocusIO() {
    return S_FALSE;
}
