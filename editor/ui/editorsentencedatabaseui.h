#pragma once
// The editor's answers to its sentence databases while they guard an edit:
// typing in every pane is held around a reorganisation and replayed after
// it, the question before a post-edited sentence's source changes is alert
// 116 (which the user may switch off), and a failure that stopped an edit
// goes to the program's exception report.

#include "editor/document/sentencedatabaseui.h"

#include <functional>

class EditorSentenceDatabaseUI : public SentenceDatabaseUI {
public:
    using Reporter = std::function<void(std::exception_ptr)>;

    static EditorSentenceDatabaseUI& Get();

    void HoldTypingInAllViews() override;
    void ReplayQueuedCharsInAllViews() override;
    void ReleaseTypingInAllViews() override;
    bool AskBeforeChangeSrcWhenTrgPrecious() override;
    void ReportException(std::exception_ptr failure) override;

    // The program's report of a failure; none: the framework's standard one.
    void SetReporter(Reporter reporter) { fReporter = std::move(reporter); }

private:
    Reporter fReporter;
};
