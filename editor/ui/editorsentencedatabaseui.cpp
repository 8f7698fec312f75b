/*
 * Passes the hold, replay and release of typing on to static functions of the text interactor,
 * puts the source-change question through a dialog that can be switched off, and throws a stored
 * exception again so that it can be reported.
 */
#include "editor/ui/editorsentencedatabaseui.h"

#include "editor/ui/editorexceptionreport.h"
#include "editor/ui/tastyledwordwrappedinteractor.h"
#include "framework/posteditedialog.h"

EditorSentenceDatabaseUI& EditorSentenceDatabaseUI::Get() {
    // Built on the first call and shared by later ones.
    static EditorSentenceDatabaseUI ui;
    return ui;
}

void EditorSentenceDatabaseUI::HoldTypingInAllViews() {
    TAStyledWordWrappedInteractor::HoldTypingInAllViews();
}

void EditorSentenceDatabaseUI::ReplayQueuedCharsInAllViews() {
    TAStyledWordWrappedInteractor::ReplayQueuedCharsInAllViews();
}

void EditorSentenceDatabaseUI::ReleaseTypingInAllViews() {
    TAStyledWordWrappedInteractor::ReleaseTypingInAllViews();
}

bool EditorSentenceDatabaseUI::AskBeforeChangeSrcWhenTrgPrecious() {
    return PostEditedDialog::AskIfEnabled(116, 1001, "AskBeforeChangeSrcWhenTrgPrecious", true, {},
                                          {});
}

void EditorSentenceDatabaseUI::ReportException(std::exception_ptr failure) {
    // ReportEditorException() takes no argument, so the failure has to be the current exception
    // when it runs. `failure` must not be null, which std::rethrow_exception does not allow.
    try {
        std::rethrow_exception(failure);
    } catch (...) {
        ReportEditorException();
    }
}
