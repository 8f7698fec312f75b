/*
 * Makes the options sheet out of one set of hot key settings, which holds the template number, a
 * maker for the preference file, the default key and the page's texts. The constructor registers
 * the templates and then adds the page; both steps use the same static object, so they agree on
 * number and texts.
 */
#include "typing/configdialog.h"

#include "framework/localizedtext.h"
#include "typing/vovurezopreffile.h"
#include "windowparts/hotkeyoptionspage.h"

namespace {

constexpr int kHotKeyTemplate = 207;

// Built at the first call and kept until the program ends, so the reference stays valid. The texts
// stand in the order English, Japanese, Spanish. The default key has T (0x54) in its low byte and
// Ctrl and Alt (2 + 4) in its high byte; it must equal kDefaultHotKey in mainwindow.cpp, or the
// page would offer another key than the window registers.
const HotKeyPageSettings& hotKeySettings() {
    static const HotKeyPageSettings settings{
        kHotKeyTemplate,
        [] { return std::make_unique<VOVUrezoPrefFile>(); },
        true,
        0x0654, // Ctrl+Alt+T
        {"Use &Hotkey (Recommended)", "ホットキーを使用する（&H）",
         "Usar tecla de acceso rápido (recomendado)"},
        {"Keyra will continue to run in the background even if dismissed while hot keys are "
         "enabled.",
         "ホットキーを使用する場合は、タイピング翻訳を常駐させておくと、誤ってタイピング翻訳を終了"
         "することを防ぐことができます。",
         "Keyra seguirá ejecutándose en un segundo plano aun cuando sea ocultado mientras se "
         "activan las teclas de acceso rápido."},
        {"You have specified a hot key combination for Keyra that does not contain the alt key. "
         "Would you like to add the alt key to the combination (otherwise the hot key must be "
         "disabled)?",
         "タイピング翻訳用に指定されたホットキーの組み合わせに、Alt-キーが含まれていません。指定"
         "したキーの組み合わせに、Alt-キーを追加しますか（追加しない場合は、ホットキーの使用は無"
         "効になります）？",
         "La combinación de teclas de acceso rápido a Keyra especificada no contiene la tecla "
         "alt. ¿Desea agregar la tecla alt a la combinación (o se debe desactivar la tecla de "
         "acceso rápido)?"},
        {"You have not specified a hot key combination for Keyra. Hot keys will be disabled.",
         "ホットキーの組み合わせが指定されていません。ホットキーの使用は無効になります。",
         "No se ha especificado una combinación de teclas de acceso rápido a Keyra. Las teclas de "
         "acceso rápido serán desactivadas."}};
    return settings;
}

} // namespace

ConfigDialog::ConfigDialog(const QString& caption, QWidget* parent)
    : HotKeyOptionsSheet(caption, parent) {
    // A static's initializer runs once in the process, so opening the sheet again does not
    // register the templates again.
    static const bool registered = [] {
        HotKeyOptionsPage::RegisterTemplates(hotKeySettings());
        return true;
    }();
    (void)registered;
    AddPage(new HotKeyOptionsPage(hotKeySettings(), this));
}

QString ConfigDialog::Caption() {
    return QString::fromStdU16String(ByUILanguageW("Settings for Dravo Multilingual Keyra",
                                                   "タイピング翻訳の環境設定",
                                                   "Preferencias para Dravo Multilingual Keyra "));
}
