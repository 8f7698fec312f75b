/*
 * Answers COM clients and the operation panel by passing their calls to three functions the
 * application installs, so the class itself knows nothing of the frame or the documents. Before
 * those are set, and again once they are cleared, Command fails, GetHwnd gives 0 and Quit does
 * nothing but still succeeds. The object map and the registration at the end describe the class
 * and its panel button to the COM start.
 */
#include "editor/ui/translationassistantapplication.h"

#include "editor/ui/editorcommandids.h"
#include "editor/ui/editornames.h"
#include "framework/uilanguage.h"
#include "platform/ui/hwnd.h"
#include "platform/ui/qtext.h"

namespace {

TranslationAssistantApplication::AppletHooks& hooks() {
    static TranslationAssistantApplication::AppletHooks applet;
    return applet;
}

// The editor's button in the operation panel.
PanelComponent panelButton() {
    PanelComponentInfo editor;
    editor.groupId = 40;
    editor.order = 10;
    editor.iconNo = IDR_MAINFRAME;
    // Asked for in Japanese whatever the UI language, to fit the Japanese sentence built around
    // it.
    editor.text = editor.shortText =
        QStringFromAnsi(ProgramDisplayName(kUILanguageJapanese)).toStdU16String();
    editor.longText = editor.text + u"を起動します。";
    return {u"QnTwinEdit.Application", {editor}};
}

} // namespace

void TranslationAssistantApplication::SetAppletHooks(AppletHooks applet) {
    hooks() = std::move(applet);
}

HRESULT TranslationAssistantApplication::Command(LONG, BSTR, BSTR) {
    return hooks().show && hooks().show() ? S_OK : E_FAIL;
}

HRESULT TranslationAssistantApplication::GetHwnd(LONG* window) {
    // A null pointer is an error, a missing window is not: that succeeds with 0.
    if (!window)
        return E_POINTER;
    *window = hooks().window ? HwndToLong(hooks().window()) : 0;
    return S_OK;
}

HRESULT TranslationAssistantApplication::Quit(LONG* result) {
    // Success does not mean closed: the installed function only queues the close.
    if (hooks().quit)
        hooks().quit();
    if (result)
        *result = 0;
    return S_OK;
}

HRESULT TranslationAssistantApplication::InterfaceSupportsErrorInfo(REFIID riid) {
    return riid == IidOf<ITranslationAssistantApplication> ? S_OK : S_FALSE;
}

ObjectMap TranslatorAssistantObjectMap() {
    return {ObjectMapEntryFor<TranslationAssistantApplication>(
        {CLSID_TranslationAssistantApplication, u"Bilingual Editor Application",
         u"QnTwinEdit.Application", LIBID_TranslatorAssistantLib, APPID_TranslatorAssistant})};
}

ServerRegistration TranslatorAssistantRegistration() {
    ServerRegistration registration{APPID_TranslatorAssistant, u"QnTwinEdit",
                                    LIBID_TranslatorAssistantLib, u"TranslatorAssistantLib"};
    registration.panelComponents = {panelButton()};
    return registration;
}
