#pragma once
// The lines that reading a workspace file writes into the error window when
// it ignores an error, in the UI language (8-bit, ANSI code page).

#include <string>

enum class WorkspaceLine {
    EngineInfo,
    SentenceBoundaries,
    SentenceInfoState,
    SentenceInfoState2,
    LayoutInfo,
    POSSettings,
    DictionarySources,
    DictionaryNames,
    DuplicateDictionaryName,
    DuplicateDictionaryID,
};

std::string WorkspaceLineText(WorkspaceLine line);
// The line joins the error window.
void LogWorkspaceLine(WorkspaceLine line);

// Runs the reading part of a stream's routine: whatever it throws ends it
// and is logged as `line`.
template <class Read> void ReadLoggingErrors(WorkspaceLine line, Read&& read) {
    try {
        read();
    } catch (...) {
        LogWorkspaceLine(line);
    }
}
