// The quick window's options: its own options sheet, and the engine's
// options edited in the engine's editor.

#include "quickwindow/mainwindow.h"

#include "engine/translationjobs.h"
#include "framework/localizedtext.h"
#include "quickwindow/configdialog.h"
#include "windowparts/editcurrentengineoptions.h"
#include "windowparts/scopedflag.h"

// Ties the option commands to two kinds of dialog: the window's own modal sheet, whose settings
// ApplyDisplaySettings puts into effect after OK, and the editor for the engine's options. Both
// can clear fEngineFailed, so that TranslateNow tries the engine again. Saving a configuration and
// watching the shared one both depend on fOwned.
void MainWindow::registerOptionCommands() {
    CommandMap& commands = Commands();
    commands.OnCommand(ID_OPTIONS, [this] { OpenOptionsSheet(-1); });
    commands.OnUpdate(ID_OPTIONS, [](CmdUI& ui) { ui.Enable(); });
    commands.OnCommand(ID_HOTKEY_OPTIONS, [this] { OpenOptionsSheet(ConfigDialog::kHotKeyPage); });
    commands.OnUpdate(ID_HOTKEY_OPTIONS, [this](CmdUI& ui) {
        ui.Enable();
        ui.SetText(QString::fromStdU16String(
            fPrefs.GetBoolOr("UseHotKey", false)
                ? ByUILanguageW("Edit Hot &Key...", "ホットキー変更(&K)...",
                                "Editar &Tecla de acceso rápido(K)...")
                : ByUILanguageW("Add Hot &Key...", "ホットキー設定(&K)...",
                                "Agregar &Tecla de acceso rápido(K)...")));
    });
    // The empty panel name asks for no particular page; OnDictionaryOptions passes the name of one
    // through the same method.
    commands.OnCommand(ID_TRANSLATION_OPTIONS, [this] { OpenEngineOptions({}, nullptr); });
    commands.OnUpdate(ID_TRANSLATION_OPTIONS, [](CmdUI& ui) { ui.Enable(); });
    commands.OnCommand(ID_DICTIONARY_OPTIONS, [this] { OnDictionaryOptions(); });
}

void MainWindow::OpenOptionsSheet(int page) {
    // Declared before the sheet, the guard outlives it and also covers ApplyDisplaySettings.
    const ScopedFlag open(fOptionsDialogOpen, true, false);
    ConfigDialog sheet(ConfigDialog::Caption(), this, this, page);
    if (sheet.DoModal() == IDOK)
        ApplyDisplaySettings();
    // Cleared after Cancel as well, so closing the sheet in either way lets the next translation
    // try the engine again.
    fEngineFailed = false;
}

std::u16string MainWindow::engineOptionsTitle() {
    return GetStoreEngineConfigurationLocally()
               ? ByUILanguageW("Varnel Ryx Snapra Translation Options",
                               "翻訳設定(Varnel Ryx Snapra)",
                               "Opciones de traducción de Varnel Ryx Snapra")
               : ByUILanguageW("Shared Translation Options", "共通翻訳設定",
                               "Opciones compartidas de traducción de Varnel");
}

// Edits the options object it is given for the described engine, whereas OpenEngineOptions works
// on the window's current engine. The result is handed straight to the caller and fEngineFailed
// stays as it was.
bool MainWindow::EditEngineOptions(const TranslationEngineInfoPtr& description, IDispatch* options,
                                   HWND parent) {
    return EditDescribedEngineOptions(description, options, EngineOptionsOwner(parent, this),
                                      engineOptionsTitle(), nullptr);
}

void MainWindow::OpenEngineOptions(const std::u16string& panel, HWND owner) {
    // The failure flag is cleared only when the editor reports success; otherwise a failed engine
    // stays marked as failed.
    if (EditCurrentEngineOptions(*this, EngineOptionsOwner(owner, this), engineOptionsTitle(),
                                 nullptr, panel))
        fEngineFailed = false;
}

void MainWindow::SaveEngineConfiguration(bool locally, const TranslationEngineInfoPtr& description,
                                         IDispatch* options) {
    // A window made for an automation client keeps no configuration.
    if (!fOwned)
        return;
    // Done before the base class saves, so the stored configuration has these options off.
    // TranslateNow turns them off again on the live options before each start.
    TurnOffMarkupOptions(options);
    TranslationEngineSuiteOwner::SaveEngineConfiguration(locally, description, options);
    // Translated again with the saved options.
    if (fFrameCreated && fActiveSource)
        OnSourceTextChanged();
}

void MainWindow::SetStoreEngineConfigurationLocally(bool locally) {
    TranslationEngineSuiteOwner::SetStoreEngineConfigurationLocally(locally);
    // Only a configuration kept in the shared preferences is watched.
    fEngineOptionsWatcher->Enable(fOwned && !locally);
}
