/*
 * Turns ignored read errors into lines for the error window, or holds them back while a read runs
 * on another thread. LogWorkspaceLine is the single way in: it looks at a per-thread pointer and
 * either appends the enum value to a list or writes the text at once. KeptWorkspaceLines::During
 * sets that pointer for the length of one read, and Log later replays the list through
 * LogWorkspaceLine on the thread that calls it.
 */
#include "editor/document/workspacemessages.h"

#include "framework/errorloggingwindow.h"
#include "framework/localizedtext.h"

#include <utility>

std::string WorkspaceLineText(WorkspaceLine line) {
    switch (line) {
    case WorkspaceLine::EngineInfo:
        return ByUILanguage("Ignoring error reading Translation Engine Info from workspace",
                            "無効なエンジン情報を無視しました。");
    case WorkspaceLine::SentenceBoundaries:
        return ByUILanguage("Ignoring error reading Sentence Boundaries from workspace",
                            "文末判定で生じたエラーを無視しました。");
    case WorkspaceLine::SentenceInfoState:
        return ByUILanguage("Ignoring error reading SentenceInfoState from workspace",
                            "文設定データ読み取り時のエラーを無視しました。");
    case WorkspaceLine::SentenceInfoState2:
        return ByUILanguage("Ignoring error reading SentenceInfoState2 from workspace",
                            "文設定データ２読み取り時のエラーを無視しました。");
    case WorkspaceLine::LayoutInfo:
        return ByUILanguage("Ignoring error reading Layout Info from workspace",
                            "表示形式データ読み取り時のエラーを無視しました。");
    case WorkspaceLine::POSSettings:
        return ByUILanguage("Ignoring error reading POS Setting Info from workspace",
                            "品詞設定データ読み取り時のエラーを無視しました。");
    case WorkspaceLine::DictionarySources:
        return ByUILanguage("Ignoring error reading Dictionary Source Info from workspace",
                            "辞書ソースデータ読み取り時のエラーを無視しました。");
    case WorkspaceLine::DictionaryNames:
        return ByUILanguage("Ignoring error reading DictionaryNames from workspace",
                            "辞書名読み取り時のエラーを無視しました。");
    case WorkspaceLine::DuplicateDictionaryName:
        return ByUILanguage("Ignoring duplicate name in DictionaryNames from workspace",
                            "辞書名の重複がありました。重複した辞書を無視しました。");
    case WorkspaceLine::DuplicateDictionaryID:
        return ByUILanguage("Ignoring duplicate ID in DictionaryNames from workspace",
                            "辞書ＩＤの重複がありました。重複した辞書ＩＤを無視しました。");
    }
    // Reached only by a value outside the enumerators, which gives an empty line.
    return {};
}

namespace {

// Null except while During runs on this thread. Being thread_local, it needs no lock, and a read
// on one thread does not divert lines logged on another.
thread_local std::vector<WorkspaceLine>* tKept = nullptr;

} // namespace

void LogWorkspaceLine(WorkspaceLine line) {
    if (tKept) {
        // Only the enum value is kept, so the UI language is consulted when the line is finally
        // logged.
        tKept->push_back(line);
        return;
    }
    ErrorLoggingWindow::AddLine(WorkspaceLineText(line));
}

void KeptWorkspaceLines::During(const std::function<void()>& read) {
    // The previous list is remembered so that a During inside another hands its thread back to the
    // outer one.
    std::vector<WorkspaceLine>* const outer = std::exchange(tKept, &fLines);
    try {
        read();
    } catch (...) {
        // Restored on a throw too, or tKept would go on pointing at fLines after this object is
        // gone.
        tKept = outer;
        throw;
    }
    tKept = outer;
}

void KeptWorkspaceLines::Log() {
    // The exchange empties fLines before the loop, so a second Log repeats nothing, and a line
    // that is kept again goes to a list the loop is not walking.
    for (WorkspaceLine line : std::exchange(fLines, {}))
        LogWorkspaceLine(line);
}
