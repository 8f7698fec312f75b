/*
 * Keeps windows as records in a table by handle and carries messages to their procedures. Creating
 * a window enters it in the table and in its parent's child list before WM_CREATE is sent;
 * destroying it ends the children first and takes it out of the table last, so procedures can use
 * the handle in both messages. SendMessage pushes a Dispatch on a per-thread stack, where
 * DefSubclassProc finds it to go on to the next procedure.
 */
#include "platform/ui/procedurewindows.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Subclass {
    SUBCLASSPROC procedure;
    UINT_PTR id;
    UINT_PTR data;
};

struct ProcedureWindow {
    std::string className;
    WNDPROC procedure = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent = nullptr;
    std::vector<HWND> children;
    RECT place{};
    LONG_PTR userData = 0;
    std::vector<Subclass> subclasses;
};

using WindowPointer = std::shared_ptr<ProcedureWindow>;

std::map<std::string, WNDPROC>& classes() {
    static std::map<std::string, WNDPROC> table;
    return table;
}

std::map<HWND, WindowPointer>& windows() {
    static std::map<HWND, WindowPointer> table;
    return table;
}

// Above the ids of X11 windows (29 bits), so the two never meet.
uintptr_t nextHandle = 0x20000000;

// The shared pointer keeps the record alive for the caller even when a procedure destroys the
// window in the meantime.
WindowPointer find(HWND window) {
    auto found = windows().find(window);
    return found == windows().end() ? nullptr : found->second;
}

// One message on its way down a window's subclass chain.
struct Dispatch {
    HWND window;
    WindowPointer target;
    // A copy, so that adding or removing a subclass while the message runs does not shift the
    // positions that next counts.
    std::vector<Subclass> chain;
    // How many entries of the chain are still to run. With two subclasses it starts at 2, then
    // chain[1] and chain[0] run, and at 0 the window's own procedure is due.
    size_t next;
};
// The innermost message is last. The pointers lead to locals of SendMessage, so an entry must be
// gone before that call returns.
thread_local std::vector<Dispatch*> dispatches;

LRESULT runFrom(Dispatch& dispatch, UINT message, WPARAM wParam, LPARAM lParam) {
    if (dispatch.next > 0) {
        // Counts down before the call, because the procedure comes back here through
        // DefSubclassProc and must then reach the next entry and not itself.
        const Subclass subclass = dispatch.chain[--dispatch.next];
        return subclass.procedure(dispatch.window, message, wParam, lParam, subclass.id,
                                  subclass.data);
    }
    WNDPROC procedure = dispatch.target->procedure;
    return procedure ? procedure(dispatch.window, message, wParam, lParam) : 0;
}

HWND create(HWND handle, DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style,
            RECT place, HWND parent, void* param) {
    if (!className)
        return nullptr;
    auto known = classes().find(className);
    if (known == classes().end() || (parent && !find(parent)) || windows().count(handle))
        return nullptr;
    auto window = std::make_shared<ProcedureWindow>();
    window->className = className;
    window->procedure = known->second;
    window->style = style;
    window->exStyle = exStyle;
    window->parent = parent;
    window->place = place;
    // SendMessage finds its target in this table, so without the entry WM_CREATE would reach
    // nobody.
    windows()[handle] = window;
    if (parent)
        find(parent)->children.push_back(handle);
    CREATESTRUCTA create{param,
                         parent,
                         int(place.bottom - place.top),
                         int(place.right - place.left),
                         int(place.top),
                         int(place.left),
                         LONG(style),
                         windowName,
                         className,
                         exStyle};
    // A refused window goes through DestroyWindow, so it leaves its parent's list again and its
    // procedure gets WM_DESTROY too.
    if (SendMessage(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    return handle;
}

} // namespace

ATOM RegisterClassA(const WNDCLASSA* windowClass) {
    if (!windowClass || !windowClass->lpszClassName || !*windowClass->lpszClassName ||
        !windowClass->lpfnWndProc)
        return 0;
    auto& table = classes();
    table[windowClass->lpszClassName] = windowClass->lpfnWndProc;
    return ATOM(0xC000 + std::distance(table.begin(), table.find(windowClass->lpszClassName)));
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, UINT_PTR, void* param) {
    HWND handle = reinterpret_cast<HWND>(nextHandle++);
    return create(handle, exStyle, className, windowName, style,
                  RECT{LONG(x), LONG(y), LONG(x + width), LONG(y + height)}, parent, param);
}

HWND CreateWindowAt(HWND handle, DWORD exStyle, LPCSTR className, DWORD style, HWND parent) {
    if (!handle)
        return nullptr;
    return create(handle, exStyle, className, nullptr, style, RECT{}, parent, nullptr);
}

BOOL DestroyWindow(HWND window) {
    WindowPointer target = find(window);
    if (!target)
        return FALSE;
    // Walks a copy, because each child takes itself out of this list as it ends.
    for (HWND child : std::vector<HWND>(target->children))
        DestroyWindow(child);
    // Sent while the window is still in the table, so the procedure can read its style, parent and
    // user data.
    SendMessage(window, WM_DESTROY, 0, 0);
    if (WindowPointer parent = find(target->parent))
        std::erase(parent->children, window);
    windows().erase(window);
    return TRUE;
}

bool IsProcedureWindow(HWND window) {
    return find(window) != nullptr;
}

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowPointer target = find(window);
    if (!target)
        return 0;
    Dispatch dispatch{window, target, target->subclasses, target->subclasses.size()};
    dispatches.push_back(&dispatch);
    // Takes the entry off on every way out, exceptions included; declared after dispatch, it runs
    // before dispatch itself ends.
    struct Pop {
        ~Pop() { dispatches.pop_back(); }
    } pop;
    return runFrom(dispatch, message, wParam, lParam);
}

LRESULT DefWindowProcA(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}

LRESULT DefSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Looks from the innermost message outwards, since a procedure may send the same window
    // another message before the first is done.
    for (auto it = dispatches.rbegin(); it != dispatches.rend(); ++it)
        if ((*it)->window == window)
            return runFrom(**it, message, wParam, lParam);
    return 0;
}

BOOL SetWindowSubclass(HWND window, SUBCLASSPROC procedure, UINT_PTR id, UINT_PTR data) {
    WindowPointer target = find(window);
    if (!target || !procedure)
        return FALSE;
    // A known pair keeps its place in the chain and gets only new data; a message already on its
    // way still carries the old.
    for (Subclass& subclass : target->subclasses)
        if (subclass.procedure == procedure && subclass.id == id) {
            subclass.data = data;
            return TRUE;
        }
    target->subclasses.push_back({procedure, id, data});
    return TRUE;
}

BOOL RemoveWindowSubclass(HWND window, SUBCLASSPROC procedure, UINT_PTR id) {
    WindowPointer target = find(window);
    if (!target)
        return FALSE;
    size_t removed = std::erase_if(target->subclasses, [&](const Subclass& subclass) {
        return subclass.procedure == procedure && subclass.id == id;
    });
    return removed ? TRUE : FALSE;
}

HWND GetParent(HWND window) {
    WindowPointer target = find(window);
    return target ? target->parent : nullptr;
}

HWND GetWindow(HWND window, UINT relation) {
    WindowPointer target = find(window);
    if (!target)
        return nullptr;
    if (relation == GW_CHILD)
        return target->children.empty() ? nullptr : target->children.front();
    if (relation == GW_HWNDNEXT) {
        WindowPointer parent = find(target->parent);
        if (!parent)
            return nullptr;
        auto at = std::find(parent->children.begin(), parent->children.end(), window);
        return at == parent->children.end() || ++at == parent->children.end() ? nullptr : *at;
    }
    return nullptr;
}

int GetClassNameA(HWND window, LPSTR buffer, int size) {
    WindowPointer target = find(window);
    if (!target || !buffer || size <= 0)
        return 0;
    // Leaves room for the NUL: "TestFrame" in a buffer of 5 becomes "Test" and 4 is returned. The
    // check above keeps size - 1 from going negative and turning into a huge size_t.
    size_t length = std::min(target->className.size(), size_t(size - 1));
    std::memcpy(buffer, target->className.data(), length);
    buffer[length] = '\0';
    return int(length);
}

LONG GetWindowLongA(HWND window, int index) {
    WindowPointer target = find(window);
    if (!target)
        return 0;
    if (index == GWL_STYLE)
        return LONG(target->style);
    if (index == GWL_EXSTYLE)
        return LONG(target->exStyle);
    return 0;
}

LONG SetWindowLongA(HWND window, int index, LONG value) {
    WindowPointer target = find(window);
    if (!target)
        return 0;
    DWORD* field = index == GWL_STYLE     ? &target->style
                   : index == GWL_EXSTYLE ? &target->exStyle
                                          : nullptr;
    if (!field)
        return 0;
    return LONG(std::exchange(*field, DWORD(value)));
}

// A window shows only if it and its ancestors all have WS_VISIBLE. The loop also ends at once for
// an unknown handle, hence the second lookup for the answer.
BOOL IsWindowVisible(HWND window) {
    for (WindowPointer target = find(window); target; target = find(target->parent))
        if (!(target->style & WS_VISIBLE))
            return FALSE;
    return find(window) ? TRUE : FALSE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL) {
    WindowPointer target = find(window);
    if (!target)
        return FALSE;
    target->place = RECT{LONG(x), LONG(y), LONG(x + width), LONG(y + height)};
    return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect) {
    WindowPointer target = find(window);
    if (!target || !rect)
        return FALSE;
    *rect = RECT{0, 0, target->place.right - target->place.left,
                 target->place.bottom - target->place.top};
    return TRUE;
}

BOOL ClientToScreen(HWND window, POINT* point) {
    if (!find(window) || !point)
        return FALSE;
    // Adds the offset of the window and of each ancestor: (1, 1) in a window at (4, 5) whose
    // parent lies at (2, 3) under a top window at (0, 0) becomes (7, 9).
    for (WindowPointer target = find(window); target; target = find(target->parent)) {
        point->x += target->place.left;
        point->y += target->place.top;
    }
    return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point) {
    POINT origin{0, 0};
    if (!point || !ClientToScreen(window, &origin))
        return FALSE;
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

// The pointer leads into the window's record and must not be used after the window is destroyed.
bool ProcedureWindowUserData(HWND window, LONG_PTR** data) {
    WindowPointer target = find(window);
    if (!target)
        return false;
    *data = &target->userData;
    return true;
}
