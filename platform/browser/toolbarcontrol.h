#pragma once
// The toolbar of the common controls, as a band builds it in the browser's
// frame: buttons with images from numbered image lists, texts, states and
// drop-down arrows, driven by TB_ messages. It tells its parent of a click
// (WM_COMMAND) and of a press on an arrow (WM_NOTIFY with TBN_DROPDOWN).
// The browser host shows its buttons in the browser's toolbar menu.

#include "platform/ui/icons.h"
#include "platform/ui/procedurewindows.h"
#include "platform/ui/windowmessage.h"

#include <QImage>

#include <functional>
#include <string>
#include <vector>

constexpr BYTE TBSTATE_CHECKED = 0x01;
constexpr BYTE TBSTATE_ENABLED = 0x04;
constexpr BYTE TBSTATE_HIDDEN = 0x08;

constexpr BYTE BTNS_BUTTON = 0x00;
constexpr BYTE BTNS_DROPDOWN = 0x08;
constexpr BYTE BTNS_SHOWTEXT = 0x40;
constexpr BYTE BTNS_WHOLEDROPDOWN = 0x80;

constexpr DWORD TBSTYLE_TOOLTIPS = 0x0100;
constexpr DWORD TBSTYLE_FLAT = 0x0800;
constexpr DWORD TBSTYLE_LIST = 0x1000;
constexpr DWORD TBSTYLE_TRANSPARENT = 0x8000;
constexpr DWORD CCS_NORESIZE = 0x0004;
constexpr DWORD CCS_NOPARENTALIGN = 0x0008;
constexpr DWORD CCS_NODIVIDER = 0x0040;

constexpr DWORD TBSTYLE_EX_DRAWDDARROWS = 0x01;
constexpr DWORD TBSTYLE_EX_MIXEDBUTTONS = 0x08;
constexpr DWORD TBSTYLE_EX_HIDECLIPPEDBUTTONS = 0x10;

constexpr UINT TB_ENABLEBUTTON = WM_USER + 1;
constexpr UINT TB_ISBUTTONENABLED = WM_USER + 9;
constexpr UINT TB_GETBUTTON = WM_USER + 23;
constexpr UINT TB_BUTTONCOUNT = WM_USER + 24;
constexpr UINT TB_COMMANDTOINDEX = WM_USER + 25;
constexpr UINT TB_GETITEMRECT = WM_USER + 29;
constexpr UINT TB_BUTTONSTRUCTSIZE = WM_USER + 30;
constexpr UINT TB_AUTOSIZE = WM_USER + 33;
constexpr UINT TB_SETIMAGELIST = WM_USER + 48;
constexpr UINT TB_SETHOTIMAGELIST = WM_USER + 52;
constexpr UINT TB_GETBUTTONINFOW = WM_USER + 63;
constexpr UINT TB_SETBUTTONINFOW = WM_USER + 64;
constexpr UINT TB_ADDBUTTONSW = WM_USER + 68;
constexpr UINT TB_ADDSTRINGW = WM_USER + 77;
constexpr UINT TB_SETEXTENDEDSTYLE = WM_USER + 84;
constexpr UINT CCM_SETVERSION = 0x2007;

constexpr UINT TBIF_IMAGE = 0x0001;
constexpr UINT TBIF_TEXT = 0x0002;
constexpr UINT TBIF_STATE = 0x0004;
constexpr UINT TBIF_STYLE = 0x0008;
constexpr UINT TBIF_COMMAND = 0x0020;

constexpr UINT TBN_DROPDOWN = UINT(-710);

struct TBBUTTON {
    int iBitmap; // MAKELONG(image, image list number)
    int idCommand;
    BYTE fsState;
    BYTE fsStyle;
    BYTE bReserved[6];
    UINT_PTR dwData;
    INT_PTR iString; // index of a string added with TB_ADDSTRINGW
};

struct TBBUTTONINFOW {
    UINT cbSize;
    DWORD dwMask;
    int idCommand;
    int iImage;
    BYTE fsState;
    BYTE fsStyle;
    WORD cx;
    UINT_PTR lParam;
    LPWSTR pszText;
    int cchText;
};

struct NMTOOLBARW {
    NMHDR hdr;
    int iItem; // the button's command id
    TBBUTTON tbButton;
    int cchText;
    LPWSTR pszText;
    RECT rcButton; // in the toolbar's coordinates
};

// The window of class "ToolbarWindow32", a child of `parent`, with the
// given buttons (normally none: they come with TB_ADDBUTTONSW).
HWND CreateToolbarEx(HWND parent, DWORD style, UINT id, int bitmaps, void* instance,
                     UINT_PTR bitmapId, const TBBUTTON* buttons, int buttonCount, int buttonWidth,
                     int buttonHeight, int bitmapWidth, int bitmapHeight, UINT structSize);
bool IsToolbarWindow(HWND window);

// Told of each change to what a toolbar shows (its buttons, their states,
// texts and pictures, its making and its end), on the toolbar's thread;
// one for the process, which the browser host sets (null: none).
using ToolbarChangeListener = std::function<void(HWND toolbar)>;
void SetToolbarChangeListener(ToolbarChangeListener listener);

// One button as the toolbar shows it.
struct ToolbarButtonView {
    int id = 0;
    std::u16string text;
    QImage image;
    bool enabled = false;
    bool checked = false;
    bool showText = false;
    bool dropDown = false;      // an arrow beside the button
    bool wholeDropDown = false; // the whole button opens the drop-down
    RECT rect{};
};
std::vector<ToolbarButtonView> ToolbarButtons(HWND toolbar);

// The user's click on a button: WM_COMMAND to the parent, unless the
// button is disabled, hidden or a whole drop-down (whose press is an
// arrow's). False when nothing was sent.
bool ClickToolbarButton(HWND toolbar, int id);
// The user's press on a button's arrow: TBN_DROPDOWN to the parent. False
// when the button has no arrow or is disabled.
bool DropDownToolbarButton(HWND toolbar, int id);
