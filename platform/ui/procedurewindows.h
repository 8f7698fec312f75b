#pragma once
// Windows without a widget: a window procedure with a class name, a parent,
// a style and a place in the parent. The browser host's frame windows and
// the windows add-ins make inside them are of this kind. SendMessage runs
// the procedure at once; PostMessage (windowmessage.h) runs it from the
// loop of the user-interface thread. Nothing draws them: whoever owns a
// tree of them shows what it stands for in its own way. User-interface
// thread only.

#include "platform/ui/hwnd.h"

using WNDPROC = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
using SUBCLASSPROC = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                 UINT_PTR id, UINT_PTR data);
using ATOM = WORD;

constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_NOTIFY = 0x004E;

constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;

constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;

constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_CHILD = 5;

struct WNDCLASSA {
    UINT style;
    WNDPROC lpfnWndProc;
    LPCSTR lpszClassName;
};

// What WM_CREATE carries in its lParam.
struct CREATESTRUCTA {
    void* lpCreateParams;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};

// The header of every WM_NOTIFY.
struct NMHDR {
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
};

// 0 when the class has no name or no procedure; registering a name again
// replaces its procedure for windows made later.
ATOM RegisterClassA(const WNDCLASSA* windowClass);

// A window of a registered class; WM_CREATE reaches it before this returns,
// and a procedure that answers -1 there ends it again (null). Null also for
// an unknown class or a parent that is not such a window.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, UINT_PTR id, void* param);
// The same at a handle the caller chooses, for a frame whose windows must
// keep their handles from one run of its program to the next; null when
// the handle is taken.
HWND CreateWindowAt(HWND handle, DWORD exStyle, LPCSTR className, DWORD style, HWND parent);
// Ends the window and its children (each gets WM_DESTROY, children first).
BOOL DestroyWindow(HWND window);

bool IsProcedureWindow(HWND window);

// Runs the subclass procedures (the latest first) and then the window's own.
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

HWND GetParent(HWND window);
HWND GetWindow(HWND window, UINT relation);
// Copies the class name (NUL-terminated, cut to the buffer); its length, 0 on failure.
int GetClassNameA(HWND window, LPSTR buffer, int size);
// GWL_STYLE and GWL_EXSTYLE; GWLP_USERDATA goes through GetWindowLongPtrA.
LONG GetWindowLongA(HWND window, int index);
LONG SetWindowLongA(HWND window, int index, LONG value);
BOOL IsWindowVisible(HWND window);

// Places are in the parent's coordinates; the screen is the top window's.
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL GetClientRect(HWND window, RECT* rect);
BOOL ClientToScreen(HWND window, POINT* point);
BOOL ScreenToClient(HWND window, POINT* point);

// The subclassing of the common controls: each (procedure, id) once; its
// procedure passes a message on with DefSubclassProc.
BOOL SetWindowSubclass(HWND window, SUBCLASSPROC procedure, UINT_PTR id, UINT_PTR data);
BOOL RemoveWindowSubclass(HWND window, SUBCLASSPROC procedure, UINT_PTR id);
LRESULT DefSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Where a procedure window keeps the user data of GetWindowLongPtrA.
bool ProcedureWindowUserData(HWND window, LONG_PTR** data);
