/*
 * Runs an engine's modeless options dialog as a call that returns when the dialog is finished. It
 * takes the newest interface the editor offers, disables the parent window through a notifier,
 * shows the dialog and pumps messages until the notifier sets a local flag. Whether something
 * changed is read from the options' change count before and after.
 */
#include "windowparts/showenginepreferenceseditor.h"

#include "engine/engineoptionsptr.h"
#include "framework/alerts.h"
#include "framework/localizedtext.h"
#include "framework/messagepump.h"
#include "platform/com/combstr.h"
#include "platform/com/hresultexception.h"
#include "windowparts/mynotifier.h"

namespace {

constexpr int kWarningAlert = 303;

// A count rather than a flag: messages run during the wait, so if a second editor opens, the end
// of one still leaves the other counted.
int editorsUp = 0;

// On every way out the window is enabled again, even while the editor
// still holds the notifier.
struct EditorUp {
    explicit EditorUp(MyNotifier& notifier) : notifier(notifier) { ++editorsUp; }
    // The notifier points at a local flag of the waiting function, so it has to let go of it
    // before that function returns.
    ~EditorUp() {
        --editorsUp;
        notifier.Detach();
        notifier.EnableOwner(true);
    }
    MyNotifier& notifier;
};

} // namespace

bool IsEnginePreferencesEditorUp() {
    return editorsUp > 0;
}

bool ShowEnginePreferencesEditor(HWND parent, IDispatch* editor, IDispatch* current,
                                 const std::u16string& title, bool setFeatures, IDispatch* extra) {
    if (!editor) {
        ShowAlertW(kWarningAlert,
                   ByUILanguageW("The selected translation engine has no associated options "
                                 "editor. You can only use the default settings.",
                                 "選択された翻訳エンジンには環境設定がありません。"
                                 "出荷時の設定になります。",
                                 "La máquina de traducción seleccionada no tiene ningún options "
                                 "editor asociado. Sólo se pueden utilizar las preferencias "
                                 "predeterminadas."));
        return false;
    }
    const ComPtr<IDispatch> object(editor);
    // Kept apart from `newest` because only this generation takes `extra`.
    const ComPtr<ITranslationPreferences4> fourth = object.query<ITranslationPreferences4>();
    ComPtr<ITranslationPreferences> newest = fourth;
    if (!newest)
        newest = object.query<ITranslationPreferences3>();
    if (!newest)
        newest = object.query<ITranslationPreferences2>();
    if (!newest)
        newest = object.query<ITranslationPreferences>();
    if (setFeatures && newest) {
        // An editor that does not know a feature still edits the rest.
        newest->SetFeatureSupported(ComBstr(u"SupportSGML").get(), 1);
        newest->SetFeatureSupported(ComBstr(u"SupportHTML").get(), 1);
    }
    bool done = false;
    // The flag, the notifier and the guard are destroyed in reverse order, so the guard still
    // finds the other two alive.
    const ComPtr<MyNotifier> notifier = MakeComObject<MyNotifier>(parent, &done);
    EditorUp up(*notifier);
    notifier->EnableOwner(false);
    if (!newest)
        throw HResultException(E_NOINTERFACE);
    ThrowIfFailed(newest->SetOptions(current));
    // Read after the options are handed over, so a change made by SetOptions itself does not count
    // as an edit.
    const LONG before = EngineOptionsPtr(current).GetChangeCount();
    const ComBstr text(title);
    const auto notifierDispatch = static_cast<IPreferencesEditorNotifier*>(notifier.get());
    if (fourth)
        ThrowIfFailed(fourth->ShowPrefsDialogWithBrowser(HwndToLong(parent), text.get(),
                                                         notifierDispatch, extra));
    else
        ThrowIfFailed(newest->ShowPrefsDialog(HwndToLong(parent), text.get(), notifierDispatch));
    // A quit asked for meanwhile ends the wait and stays asked for.
    PumpMessagesUntil([&done] { return done; }, WaitBound());
    return EngineOptionsPtr(current).GetChangeCount() != before;
}
