#pragma once
// Takes the selected text of the frontmost application. The PRIMARY
// selection comes first, when that application holds it; otherwise the
// application is sent the copy key (then, where its copy command says so,
// the second copy key) and the text is read from the clipboard, whose
// earlier content is put back afterwards. Every wait on the application is
// bounded; an application that does not answer makes the grab fail.

#include "platform/desktop/desktop.h"

#include <string>

struct SelectionGrab {
    enum Outcome {
        // `text` is what was selected (empty: nothing was).
        Grabbed,
        // No window to take a selection from.
        NoWindow,
        // The application did not answer in time.
        TimedOut
    };
    Outcome outcome = NoWindow;
    std::u16string text;
};

// The longest wait on the application, per step.
constexpr int kGrabWaitMs = 1000;

SelectionGrab GrabFrontmostSelection(Desktop& desktop, int waitMs = kGrabWaitMs);
