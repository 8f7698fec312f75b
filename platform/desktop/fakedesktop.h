#pragma once
// A desktop in the process for unit tests: windows in a stacking order with
// their facts, the keys each window receives and what it does with them, a
// clipboard and a PRIMARY selection held by those windows or by us, hot
// keys that a test presses or that "another program" holds, a caret.

#include "platform/desktop/desktop.h"

#include <functional>
#include <set>

class FakeDesktop : public Desktop {
    Q_OBJECT
public:
    struct Window {
        HWND handle = nullptr;
        WindowFacts facts;
        // The window inside it with the focus; itself when null.
        HWND focus = nullptr;
        // What the program does with a chord that reaches it.
        std::function<void(FakeDesktop&, const std::vector<UINT>&)> onChord;
        // A stopped program: it answers no selection request.
        bool hung = false;
    };

    // The window goes on top of the others; its handle is new.
    HWND AddWindow(const WindowFacts& facts);
    Window& WindowOf(HWND handle);
    void RemoveWindow(HWND handle);
    void SetActive(HWND window) { active_ = window; }

    // A selection held by `owner` (one of the windows), as a copy by that
    // program leaves it.
    void Hold(SelectionKind kind, HWND owner, const SelectionData& data);
    const SelectionData& Held(SelectionKind kind) const { return selection(kind).data; }

    // Another program holds this key.
    void TakeHotKey(UINT modifiers, UINT virtualKey) { taken_.insert({modifiers, virtualKey}); }
    // The user presses the key: its registered id is told.
    void PressHotKey(UINT modifiers, UINT virtualKey);

    void SetCaret(const CaretPlace& caret) { caret_ = caret; }
    void SetKeyDown(UINT virtualKey, bool down);

    // What was sent, in order: a chord, or a key's release as {0, key}.
    std::vector<std::vector<UINT>> sent;
    std::vector<HWND> activations;

    // The handle under which this program holds a selection.
    static HWND Ours() { return reinterpret_cast<HWND>(uintptr_t(0xfe000001)); }

    HWND ActiveWindow() override { return active_; }
    std::optional<std::vector<HWND>> ReadWindowsInZOrder() override;
    std::optional<WindowFacts> Facts(HWND window) override;
    HWND FocusWindowOf(HWND topLevel) override;
    bool SameProgram(HWND a, HWND b) override;
    bool ActivateWindow(HWND window, int timeoutMs) override;
    bool IsResponding(HWND window, int) override { return !WindowOf(window).hung; }

    bool RegisterHotKey(int id, UINT modifiers, UINT virtualKey) override;
    void UnregisterHotKey(int id) override;
    bool PressChord(const std::vector<UINT>& virtualKeys) override;
    bool ReleaseKey(UINT virtualKey) override;
    bool KeyIsDown(UINT virtualKey) override { return down_.count(virtualKey) > 0; }

    HWND SelectionOwner(SelectionKind kind) override { return selection(kind).owner; }
    SelectionRead ReadSelection(SelectionKind kind, const std::vector<std::string>& formats,
                                int timeoutMs) override;
    bool WriteSelection(SelectionKind kind, const SelectionData& data) override;
    bool OwnsSelection(SelectionKind kind) override { return selection(kind).owner == Ours(); }

    CaretPlace Caret(int) override { return caret_; }
    std::optional<QPoint> PointerPosition() override { return caret_.point; }

private:
    struct Holding {
        HWND owner = nullptr;
        SelectionData data;
    };
    Holding& selection(SelectionKind kind) {
        return kind == SelectionKind::Clipboard ? clipboard_ : primary_;
    }
    const Holding& selection(SelectionKind kind) const {
        return kind == SelectionKind::Clipboard ? clipboard_ : primary_;
    }

    std::vector<Window> windows_; // the top one first
    uintptr_t nextHandle_ = 0x400001;
    HWND active_ = nullptr;
    Holding clipboard_;
    Holding primary_;
    std::map<int, std::pair<UINT, UINT>> hotKeys_;
    std::set<std::pair<UINT, UINT>> taken_;
    std::set<UINT> down_;
    CaretPlace caret_;
};
