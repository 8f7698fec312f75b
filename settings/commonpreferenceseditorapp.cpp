/*
 * Starts the settings editor, either as a COM server or by itself, and keeps its panel entry in
 * the registry. InitApplicationInstance deals with the registration switches first, then the COM
 * command line, then the resources. After that it returns to wait for clients or opens the sheet
 * through the same Command that a client calls. A false result ends the start.
 */
#include "settings/commonpreferenceseditorapp.h"

#include "engine/standinenginesetup.h"
#include "framework/apptemplatecommandline.h"
#include "framework/comserverstart.h"
#include "framework/localizedtext.h"
#include "platform/com/comptr.h"
#include "platform/registry/registry.h"
#include "settings/ccommonpreferenceseditor.h"
#include "settings/configdialog.h"
#include "settings/settingsmutexes.h"
#include "settings/settingsnames.h"

namespace {

constexpr char kComponentKey[] = "Software\\Varnel\\Quorin\\Component\\QnSettingsDesk.Application";

void setNumber(HKEY key, const char* name, DWORD value) {
    RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

void setText(HKEY key, const char* name, const std::string& text) {
    // The size counts the terminating zero, as REG_SZ data needs: a text of 12 bytes is stored as
    // 13.
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   DWORD(text.size() + 1));
}

} // namespace

void RegisterPanelComponent() {
    HKEY key = nullptr;
    const std::string path = std::string(kComponentKey) + "\\Info0";
    // An existing key is opened rather than refused, so registering again overwrites the values.
    // If the key cannot be had, nothing is written.
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        &key, nullptr) != ERROR_SUCCESS)
        return;
    setNumber(key, "GroupID", 80);
    setNumber(key, "IconNo", 100);
    setNumber(key, "Order", 10);
    setNumber(key, "Sniffer", 0);
    setNumber(key, "Option", 0);
    const std::string text = AnsiFromUtf8("共通環境設定");
    setText(key, "Text", text);
    setText(key, "ShortText", text);
    setText(key, "LongText", AnsiFromUtf8("Varnel Ryx 共通環境設定を起動します。"));
    RegCloseKey(key);
}

void UnregisterPanelComponent() {
    // Deletes the component key with everything below it, not just the Info0 values written above.
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, kComponentKey);
}

CommonPreferencesEditorApp::CommonPreferencesEditorApp(int& argc, char** argv)
    : AppBase(argc, argv) {}

bool CommonPreferencesEditorApp::InitApplicationInstance() {
    // The panel entry is handled before HandleCommandLine, because that call can end the start. If
    // both switches are given, UnregServer wins.
    AppTemplateCommandLine switches;
    if (switches.HasSwitch("UnregServer"))
        UnregisterPanelComponent();
    else if (switches.HasSwitch("RegServer"))
        RegisterPanelComponent();
    CCommandLineInfo commandLine;
    if (!HandleCommandLine(module_, CCommonPreferencesEditor::Objects(), commandLine,
                           CCommonPreferencesEditor::Registration()))
        return false;
    // Done for both ways of starting, as the first Command builds the sheet from these resources
    // whoever calls it.
    ConfigDialog::RegisterResources();
    // The font page lists the languages of the user's engine.
    EnsureTranslationEngineRegistered();
    if (commandLine.m_bRunEmbedded || commandLine.m_bRunAutomated)
        return true;
    // A start by COM has returned above, so this mutex limits only stand-alone starts.
    if (!HoldStandAloneMutex())
        return false;
    // The sheet holds the object while it shows; otherwise it goes here and
    // the program ends.
    auto editor = MakeComObject<ModuleObject<CCommonPreferencesEditor>>();
    editor->Command(0, nullptr, nullptr);
    return true;
}

void CommonPreferencesEditorApp::WinHelp(DWORD data, UINT) {
    ShowHelpNamedLikeProgram(data);
}
