/*
 * Opens an engine's preferences editor on an options object, either for a described engine or for
 * the owner's current one. Only the second saves; the first reports the change and leaves saving
 * to its caller.
 */
#include "windowparts/editcurrentengineoptions.h"

#include "platform/com/combstr.h"
#include "platform/com/hresultexception.h"
#include "platform/engine/translationpreferences.h"
#include "platform/ui/uiapplication.h"
#include "windowparts/showenginepreferenceseditor.h"

HWND EngineOptionsOwner(HWND given, const QWidget* window) {
    if (given)
        return given;
    if (HWND main = UiApplication::MainWindowHandle())
        return main;
    return HwndOf(window);
}

bool EditDescribedEngineOptions(const TranslationEngineInfoPtr& description, IDispatch* options,
                                HWND owner, const std::u16string& title, IDispatch* extra) {
    // An engine that yields no preferences object counts as unchanged, so the caller saves
    // nothing.
    const ComPtr<IUnknown> editor =
        TranslationEngineObjectSuite::CreatePreferencesObjectFor(description);
    if (!editor)
        return false;
    return ShowEnginePreferencesEditor(owner, editor.query<IDispatch>().get(), options, title, true,
                                       extra);
}

bool EditCurrentEngineOptions(TranslationEngineSuiteOwner& owner, HWND parent,
                              const std::u16string& title, IDispatch* extra,
                              const std::u16string& panel) {
    const ComPtr<IUnknown> editorObject = owner.CreateEnginePreferencesObject();
    const ComPtr<IDispatch> editor = editorObject.query<IDispatch>();
    // The panel is selected before the editor shows, so a failure here throws with nothing shown
    // or saved.
    if (!panel.empty() && editor) {
        const ComPtr<ITranslationPreferences2> panels = editor.query<ITranslationPreferences2>();
        if (!panels)
            throw HResultException(E_NOINTERFACE);
        ThrowIfFailed(panels->SelectPanel(ComBstr(panel).get()));
    }
    // The same object goes to the editor and then to the save, so the save works on what the user
    // edited.
    const ComPtr<IDispatch> current = owner.GetEnginePreferences();
    if (!ShowEnginePreferencesEditor(parent, editor.get(), current.get(), title, true, extra))
        return false;
    // Passes on the owner's present choice of where the configuration is stored.
    owner.SaveEngineConfiguration(owner.GetStoreEngineConfigurationLocally(),
                                  owner.GetCurrentEngineInfoPtr(), current.get());
    return true;
}
