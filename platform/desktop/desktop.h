#pragma once
// Other applications and the shell, as the suite's programs meet them: the
// top-level windows of the desktop and the active one, global hot keys,
// synthesized keystrokes, the clipboard and the PRIMARY selection with
// their change notices, and the caret of another application. One desktop
// serves the process: the X11 one (desktop_x11.h), or a fake that a test
// installs (fakedesktop.h).
//
// Every wait on another program is bounded by the caller's time limit: a
// program that does not answer makes the call fail, never hang.

#include "platform/desktop/virtualkeys.h"
#include "platform/ui/hwnd.h"

#include <QByteArray>
#include <QObject>
#include <QPoint>

#include <map>
#include <optional>
#include <string>
#include <vector>

// What the desktop knows of a top-level window.
struct WindowFacts {
    std::u16string title;
    // The window's class (the second string of WM_CLASS).
    std::string className;
    // Mapped and not minimised.
    bool visible = false;
    // Kept above ordinary windows.
    bool topmost = false;
    // Never takes the focus (a tool palette, a dock, a panel, the desktop, a
    // notice, a splash, a pop-up).
    bool noActivate = false;
    // The process that shows it; 0 when it does not say.
    int32_t processId = 0;
    // Its program is a terminal emulator: keys typed into it reach the
    // programs that run in it (Ctrl+C interrupts them).
    bool terminal = false;
    // One of the suite's windows that serve other applications
    // (MarkAsServingOthers): never the application the user works in.
    bool servesOthers = false;
};

enum class SelectionKind { Clipboard, Primary };

// The formats of a selection by MIME type: "text/plain;charset=utf-8" holds
// the text in UTF-8, "text/rtf" a Rich Text document.
using SelectionData = std::map<std::string, QByteArray>;
inline constexpr char kUtf8TextFormat[] = "text/plain;charset=utf-8";
inline constexpr char kRtfFormat[] = "text/rtf";

enum class ReadStatus {
    Read,
    // No program holds the selection, or it offers none of the formats.
    Empty,
    // The program that holds it did not answer within the time limit.
    TimedOut
};

struct SelectionRead {
    ReadStatus status = ReadStatus::Empty;
    SelectionData data;
};

// Where another application's caret is, in screen pixels.
struct CaretPlace {
    enum Source { Caret, Pointer, None };
    Source source = None;
    // The caret's top left, or the pointer.
    QPoint point;
    // The caret's height; 0 for the pointer.
    int height = 0;
};

class Desktop : public QObject {
    Q_OBJECT
public:
    // The process's desktop: a fake installed by a test, else the X11
    // desktop (one that fails every request when there is no X display).
    static Desktop& Current();
    // Installs `desktop` (null: back to the real one); the caller keeps it.
    static void SetCurrentForTesting(Desktop* desktop);

    // Windows. The active window is the one with the focus; the top-level
    // windows come in their stacking order, the top one first.
    virtual HWND ActiveWindow() = 0;
    // Nothing when the desktop's windows cannot be read.
    virtual std::optional<std::vector<HWND>> ReadWindowsInZOrder() = 0;
    // Empty when they cannot be read.
    std::vector<HWND> WindowsInZOrder() {
        return ReadWindowsInZOrder().value_or(std::vector<HWND>());
    }
    virtual std::optional<WindowFacts> Facts(HWND window) = 0;
    // The window inside `topLevel` that has the keyboard focus; `topLevel`
    // itself when the desktop cannot tell.
    virtual HWND FocusWindowOf(HWND topLevel) = 0;
    // Whether the two windows belong to one program's connection.
    virtual bool SameProgram(HWND a, HWND b) = 0;
    // Asks the window manager to activate the window and waits until it is
    // active; then it has the keyboard too (the input focus is set on it
    // when the window manager left that to its program). False when it is
    // not active within the time limit.
    virtual bool ActivateWindow(HWND window, int timeoutMs) = 0;
    // Whether the program of the window answers the window manager's ping
    // within the time; true when it cannot be asked.
    virtual bool IsResponding(HWND window, int timeoutMs) = 0;

    // Global hot keys (MOD_ flags and a virtual key). False when the key
    // cannot be had: another program holds it, or the desktop has no such key.
    virtual bool RegisterHotKey(int id, UINT modifiers, UINT virtualKey) = 0;
    virtual void UnregisterHotKey(int id) = 0;

    // Synthesized keystrokes: the keys go down in order and come up in the
    // reverse order, each down followed by its up. False when a key has no
    // key code here.
    virtual bool PressChord(const std::vector<UINT>& virtualKeys) = 0;
    // A key's up alone, for a key the user holds down.
    virtual bool ReleaseKey(UINT virtualKey) = 0;
    virtual bool KeyIsDown(UINT virtualKey) = 0;

    // The clipboard and the PRIMARY selection. A read asks for the formats
    // named (all the holder offers when none are); a write makes this
    // program the holder, and empty data leaves the selection without one.
    virtual HWND SelectionOwner(SelectionKind kind) = 0;
    virtual SelectionRead ReadSelection(SelectionKind kind, const std::vector<std::string>& formats,
                                        int timeoutMs) = 0;
    virtual bool WriteSelection(SelectionKind kind, const SelectionData& data) = 0;
    // Whether this program holds the selection.
    virtual bool OwnsSelection(SelectionKind kind) = 0;

    // The caret of the application that has the focus, else the pointer,
    // else none.
    virtual CaretPlace Caret(int timeoutMs) = 0;
    virtual std::optional<QPoint> PointerPosition() = 0;

signals:
    // A registered hot key was pressed.
    void hotKeyPressed(int id);
    // Another holder took the selection, or its holder changed its content.
    void selectionChanged(SelectionKind kind);
    // Another program was given the content this program holds (a paste).
    void selectionServed(SelectionKind kind);
};

// The text of a read in UTF-16; empty when it holds none.
std::u16string SelectionText(const SelectionRead& read);
