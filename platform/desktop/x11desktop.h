#pragma once
// The desktop of an X server (EWMH window managers; XTest for keys, XFixes
// for selection notices, AT-SPI for carets). Without a display every
// request fails.

#include "platform/desktop/desktop.h"
#include "platform/desktop/x11connection.h"
#include "platform/desktop/x11selectionserver.h"

#include <map>

class X11Desktop : public Desktop {
    Q_OBJECT
public:
    X11Desktop();
    ~X11Desktop() override;

    HWND ActiveWindow() override;
    std::optional<std::vector<HWND>> ReadWindowsInZOrder() override;
    std::optional<WindowFacts> Facts(HWND window) override;
    HWND FocusWindowOf(HWND topLevel) override;
    bool SameProgram(HWND a, HWND b) override;
    bool ActivateWindow(HWND window, int timeoutMs) override;
    bool IsResponding(HWND window, int timeoutMs) override;

    bool RegisterHotKey(int id, UINT modifiers, UINT virtualKey) override;
    void UnregisterHotKey(int id) override;

    bool PressChord(const std::vector<UINT>& virtualKeys) override;
    bool ReleaseKey(UINT virtualKey) override;
    bool KeyIsDown(UINT virtualKey) override;

    HWND SelectionOwner(SelectionKind kind) override;
    SelectionRead ReadSelection(SelectionKind kind, const std::vector<std::string>& formats,
                                int timeoutMs) override;
    bool WriteSelection(SelectionKind kind, const SelectionData& data) override;
    bool OwnsSelection(SelectionKind kind) override;

    CaretPlace Caret(int timeoutMs) override;
    std::optional<QPoint> PointerPosition() override;

private:
    struct HotKey {
        uint8_t keyCode = 0;
        uint16_t modifiers = 0;
    };

    void handle(const xcb_generic_event_t& event);
    bool takeInputFocus(xcb_window_t window);
    // The window with the input focus when it is `topLevel` or inside it.
    xcb_window_t focusInside(xcb_window_t topLevel);
    void watchSelections();
    xcb_atom_t selectionAtom(SelectionKind kind);
    std::optional<QByteArray> convert(xcb_atom_t selection, xcb_atom_t target, int timeoutMs,
                                      bool& timedOut);
    // The key codes that give the symbol; empty when the keyboard has none.
    std::vector<uint8_t> keyCodesOf(xcb_keysym_t symbol);
    uint8_t keyCodeOf(UINT virtualKey);
    uint16_t lockMask();
    bool fakeKey(UINT virtualKey, bool down);

    X11Connection x_;
    X11SelectionServer selections_{x_};

    std::map<int, HotKey> hotKeys_;
    // The keyboard's symbols, key by key from the first key code.
    std::vector<xcb_keysym_t> keySymbols_;
    uint8_t symbolsPerKey_ = 0;
    uint8_t firstKeyCode_ = 0;
    uint8_t xfixesEvent_ = 0;
    bool watching_ = false;
};
