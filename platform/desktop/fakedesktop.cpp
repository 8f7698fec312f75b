/*
 * Plays a desktop in memory: windows, hot keys, pressed keys and selections are plain data, and
 * calls answer at once whatever the time limit. A test sets the scene and triggers events, the
 * code under test calls the Desktop methods, and both work on the same state. Activations and sent
 * keys are recorded for the test to look at. A hung window stands for a program that does not
 * answer: it cannot be activated, gets no chord, and a read of its selection times out.
 */
#include "platform/desktop/fakedesktop.h"

#include <algorithm>
#include <stdexcept>

HWND FakeDesktop::AddWindow(const WindowFacts& facts) {
    Window window;
    // A counted number in the shape of a handle, not a pointer to follow.
    window.handle = reinterpret_cast<HWND>(nextHandle_++);
    window.facts = facts;
    // The front of the list is the top of the stack. Adding a window does not make it active.
    windows_.insert(windows_.begin(), window);
    return window.handle;
}

FakeDesktop::Window& FakeDesktop::WindowOf(HWND handle) {
    for (Window& window : windows_)
        if (window.handle == handle)
            return window;
    // Facts returns nothing for an unknown handle; here it throws.
    throw std::out_of_range("no such window");
}

void FakeDesktop::RemoveWindow(HWND handle) {
    std::erase_if(windows_, [&](const Window& window) { return window.handle == handle; });
    if (active_ == handle)
        active_ = nullptr;
}

void FakeDesktop::Hold(SelectionKind kind, HWND owner, const SelectionData& data) {
    // Stored before the signal, so a slot that reads the selection finds the new content.
    selection(kind) = {owner, data};
    emit selectionChanged(kind);
}

void FakeDesktop::PressHotKey(UINT modifiers, UINT virtualKey) {
    for (const auto& [id, key] : hotKeys_)
        if (key == std::make_pair(modifiers, virtualKey))
            emit hotKeyPressed(id);
}

void FakeDesktop::SetKeyDown(UINT virtualKey, bool down) {
    if (down)
        down_.insert(virtualKey);
    else
        down_.erase(virtualKey);
}

std::optional<std::vector<HWND>> FakeDesktop::ReadWindowsInZOrder() {
    std::vector<HWND> handles;
    for (const Window& window : windows_)
        handles.push_back(window.handle);
    return handles;
}

std::optional<WindowFacts> FakeDesktop::Facts(HWND handle) {
    for (const Window& window : windows_)
        if (window.handle == handle)
            return window.facts;
    return std::nullopt;
}

HWND FakeDesktop::FocusWindowOf(HWND topLevel) {
    for (const Window& window : windows_)
        if (window.handle == topLevel && window.focus)
            return window.focus;
    return topLevel;
}

bool FakeDesktop::SameProgram(HWND a, HWND b) {
    std::optional<WindowFacts> first = Facts(a);
    std::optional<WindowFacts> second = Facts(b);
    return first && second && first->processId == second->processId;
}

bool FakeDesktop::ActivateWindow(HWND handle, int) {
    // Recorded before the outcome is known, so refused attempts are listed too.
    activations.push_back(handle);
    std::optional<WindowFacts> facts = Facts(handle);
    // The facts are checked first, because WindowOf throws for an unknown handle.
    if (!facts || WindowOf(handle).hung || facts->noActivate)
        return false;
    active_ = handle;
    return true;
}

bool FakeDesktop::RegisterHotKey(int id, UINT modifiers, UINT virtualKey) {
    // The id loses its earlier key even when the new one is refused.
    UnregisterHotKey(id);
    if (taken_.count({modifiers, virtualKey}))
        return false;
    hotKeys_[id] = {modifiers, virtualKey};
    return true;
}

void FakeDesktop::UnregisterHotKey(int id) {
    hotKeys_.erase(id);
}

bool FakeDesktop::PressChord(const std::vector<UINT>& virtualKeys) {
    sent.push_back(virtualKeys);
    for (Window& window : windows_)
        if (window.handle == active_ && window.onChord && !window.hung)
            window.onChord(*this, virtualKeys);
    return true;
}

bool FakeDesktop::ReleaseKey(UINT virtualKey) {
    // The leading 0 sets a release apart from a chord of the same key.
    sent.push_back({0, virtualKey});
    down_.erase(virtualKey);
    return true;
}

SelectionRead FakeDesktop::ReadSelection(SelectionKind kind,
                                         const std::vector<std::string>& formats, int) {
    SelectionRead read;
    const Holding& held = selection(kind);
    if (!held.owner)
        return read;
    for (const Window& window : windows_)
        if (window.handle == held.owner && window.hung) {
            read.status = ReadStatus::TimedOut;
            return read;
        }
    for (const auto& [format, bytes] : held.data)
        if (formats.empty() || std::find(formats.begin(), formats.end(), format) != formats.end())
            read.data[format] = bytes;
    // Formats the holder lacks are left out: asking for RTF alone when only text is held gives
    // Empty.
    read.status = read.data.empty() ? ReadStatus::Empty : ReadStatus::Read;
    return read;
}

bool FakeDesktop::WriteSelection(SelectionKind kind, const SelectionData& data) {
    // Empty data leaves the selection without an owner; the change is signalled either way.
    Hold(kind, data.empty() ? nullptr : Ours(), data);
    return true;
}
