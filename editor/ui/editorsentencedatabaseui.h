#pragma once
// The editor's answers to its sentence databases while they guard an edit:
// typing in every pane is held around a reorganisation and replayed after
// it, the question before a post-edited sentence's source changes is alert
// 116 (which the user may switch off), and a failure that stopped an edit
// goes to the editor's exception report, which names the editor's own
// failures (a locked sentence among them).

#include "editor/document/sentencedatabaseui.h"

class EditorSentenceDatabaseUI : public SentenceDatabaseUI {
public:
    static EditorSentenceDatabaseUI& Get();

    void HoldTypingInAllViews() override;
    void ReplayQueuedCharsInAllViews() override;
    void ReleaseTypingInAllViews() override;
    bool AskBeforeChangeSrcWhenTrgPrecious() override;
    void ReportException(std::exception_ptr failure) override;
};
