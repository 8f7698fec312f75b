#pragma once
// What the editor's documents ask of the program's windows beyond their own
// views: the main frame (its active document window, the engine chooser of
// its status bar) and the one sentence properties window. The program sets
// them up once; without them a document is headless: no window is active and
// nothing is shown.

#include "editor/document/sentenceflagcounts.h"

#include <cstdint>

class MDIChildWnd;

class EditorWindows {
public:
    virtual ~EditorWindows() = default;

    // The main frame's active document window, or null.
    virtual MDIChildWnd* GetActiveFrame() = 0;
    // The status bar's engine chooser shows the active document's engine.
    virtual void UpdateEngineChooserPane() = 0;
    // The sentence properties window shows the counts of `selected` sentences.
    virtual void UpdateSentenceProperties(const SentenceFlagCounts& counts, int32_t selected) = 0;
};

// Null until the program sets them; not owned.
EditorWindows* GetEditorWindows();
void SetEditorWindows(EditorWindows* windows);
