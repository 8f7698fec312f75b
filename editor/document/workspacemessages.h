#pragma once
// The lines that reading a workspace file writes into the error window when
// it ignores an error, in the UI language (8-bit, ANSI code page).

#include <functional>
#include <string>
#include <vector>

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
// The line joins the error window, or the lines kept on this thread.
void LogWorkspaceLine(WorkspaceLine line);

// Streams read on a thread of their own log their lines there; the error
// window is the user-interface thread's, so they are kept and logged
// afterwards, in their order.
class KeptWorkspaceLines {
public:
    // Runs `read`, keeping the lines it logs on this thread.
    void During(const std::function<void()>& read);
    // Logs the lines kept, and forgets them.
    void Log();

private:
    std::vector<WorkspaceLine> fLines;
};

// Runs the reading part of a stream's routine: whatever it throws ends it
// and is logged as `line`.
template <class Read> void ReadLoggingErrors(WorkspaceLine line, Read&& read) {
    try {
        read();
    } catch (...) {
        LogWorkspaceLine(line);
    }
}
