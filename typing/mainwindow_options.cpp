// The typing window's options: its options sheet with the hot key page, and
// the engine's options edited in the engine's editor.

#include "typing/mainwindow.h"

#include "engine/translationjobs.h"
#include "framework/localizedtext.h"
#include "typing/configdialog.h"
#include "windowparts/editcurrentengineoptions.h"
#include "windowparts/scopedflag.h"

// Only the two entries of the menu proper get an update handler, and both are enabled without a
// condition. The -1 stands for no start page, while the hot key command asks for page 1.
void MainWindow::registerOptionCommands() {
    CommandMap& commands = Commands();
    commands.OnCommand(ID_SETTINGS, [this] { OpenSettingsSheet(-1); });
    commands.OnUpdate(ID_SETTINGS, [](CmdUI& ui) { ui.Enable(); });
    commands.OnCommand(ID_HOTKEY_SETTINGS, [this] { OpenSettingsSheet(1); });
    commands.OnCommand(ID_ENGINE_OPTIONS, [this] { OnEditEngineOptionsCommand(); });
    commands.OnUpdate(ID_ENGINE_OPTIONS, [](CmdUI& ui) { ui.Enable(); });
}

void MainWindow::OpenSettingsSheet(int startPage) {
    // On the way out the flag is false, whichever button closed the sheet, so an engine failure
    // noted before does not outlive it.
    const ScopedFlag failed(fEngineFailed, fEngineFailed, false);
    // OnTrayNotify and ShowTrayMenu return at once while this is set, so a click on the icon
    // cannot open a menu over the modal sheet.
    const ScopedFlag open(fDialogOpen, true, false);
    ConfigDialog sheet(ConfigDialog::Caption(), this);
    if (startPage != -1)
        sheet.SetActivePage(startPage);
    // Cancel skips this, and the running window keeps the preferences it has.
    if (sheet.DoModal() == IDOK)
        ApplyPreferences();
}

// Both ways into the editor take their title from here, so the user sees whether the options are
// this program's own or the shared ones.
std::u16string MainWindow::engineOptionsTitle() {
    return GetStoreEngineConfigurationLocally()
               ? ByUILanguageW("Dravo Multilingual Keyra Translation Options",
                               "翻訳設定（タイピング翻訳）",
                               "Opciones de traducción de Dravo Multilingual Keyra")
               : ByUILanguageW("Dravo Multilingual Shared Translation Options", "共通翻訳設定",
                               "Opciones compartidas de traducción de Dravo Multilingual");
}

void MainWindow::OnEditEngineOptionsCommand() {
    const ScopedFlag failed(fEngineFailed, fEngineFailed, false);
    // The window stays up under the editor.
    const ScopedFlag modal(fModalOperation, true, false);
    EditCurrentEngineOptions(*this, EngineOptionsOwner(nullptr, this), engineOptionsTitle(),
                             nullptr);
}

// Serves a caller that already holds an engine's description and options object; the result is the
// editor's own.
bool MainWindow::EditEngineOptions(const TranslationEngineInfoPtr& description, IDispatch* options,
                                   HWND parent) {
    return EditDescribedEngineOptions(description, options, EngineOptionsOwner(parent, this),
                                      engineOptionsTitle(), nullptr);
}

void MainWindow::SaveEngineConfiguration(bool locally, const TranslationEngineInfoPtr& description,
                                         IDispatch* options) {
    // Has to come before the base class saves, so that the configuration is written with the
    // markup options already off.
    TurnOffMarkupOptions(options);
    TranslationEngineSuiteOwner::SaveEngineConfiguration(locally, description, options);
    // No sentence from before the new options stays in the job's list.
    fJob.Sentences().clear();
}

void MainWindow::SetStoreEngineConfigurationLocally(bool locally) {
    TranslationEngineSuiteOwner::SetStoreEngineConfigurationLocally(locally);
    // Only a configuration kept in the shared preferences is watched.
    fEngineOptionsWatcher->Enable(!locally);
}
