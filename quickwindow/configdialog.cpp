/*
 * Puts together the quick window's options sheet from three pages and opens it on the page asked
 * for. The constructor makes sure that the pages' templates are registered and then adds the
 * pages, whose order fixes their numbers. The hot key page is a shared one, and the settings
 * object here supplies its texts, its default key and the way to open the preference file. One
 * object serves both the template registration and each page built. The starting page is chosen
 * only when the sheet initializes.
 */
#include "quickwindow/configdialog.h"

#include "framework/localizedtext.h"
#include "quickwindow/miscuioptionspage.h"
#include "quickwindow/snaprapreffile.h"
#include "quickwindow/sourceoptionspage.h"
#include "windowparts/hotkeyoptionspage.h"

namespace {

constexpr int kHotKeyTemplate = 208;

// Built on the first call and kept until the program ends, so references to it stay valid however
// many sheets come and go. Each group of texts is in the order English, Japanese, Spanish.
const HotKeyPageSettings& hotKeySettings() {
    static const HotKeyPageSettings settings{
        kHotKeyTemplate,
        [] { return std::make_unique<SnapraPrefFile>(); },
        false,
        0x0651, // Ctrl+Alt+Q
        {"Use &Hotkey (Recommended)", "ホットキーを使用する(&H)",
         "Utilizar tecla de acceso rápido (recomendado)"},
        {"ZtSnapra will continue to run in the background even if dismissed while hot keys are "
         "enabled.",
         "ホットキーを使用する場合は、クイック翻訳を常駐させておくと、誤ってクイック翻訳を終了"
         "することを防ぐことができます。",
         "ZtSnapra seguirá ejecutándose en un segundo plano aun cuando se oculte mientras se "
         "activan las teclas de acceso rápido."},
        {"You have specified a hot key combination for Varnel Ryx Snapra that does not contain "
         "the alt key. Would you like to add the alt key to the combination (otherwise the hot "
         "key must be disabled)?",
         "クイック翻訳用に指定されたホットキーの組み合わせに、Alt-キーが含まれていません。指定し"
         "たキーの組み合わせに、Alt-キーを追加しますか?（追加しない場合は、ホットキーの使用は無効"
         "になります）",
         "La combinación de teclas de acceso rápido a Varnel Ryx Snapra especificada no contiene "
         "la tecla Alt. ¿Desea agregar la tecla alt a la combinación (o se debe desactivar la "
         "tecla de acceso rápido)?"},
        {"You have not specified a hot key combination for Varnel Ryx Snapra. Hot keys will be "
         "disabled.",
         "ホットキーの組み合わせが指定されていません。ホットキーの使用は無効になります。",
         "No se ha especificado una combinación de teclas de acceso rápido a Varnel Ryx Snapra. "
         "Las teclas de acceso rápido serán desactivadas."}};
    return settings;
}

void registerTemplatesOnce() {
    // The initializer of a local static runs once, so later sheets pass straight through; the
    // value true exists only to give the static something to hold.
    static const bool registered = [] {
        MiscUIOptionsPage::RegisterTemplates();
        SourceOptionsPage::RegisterTemplates();
        HotKeyOptionsPage::RegisterTemplates(hotKeySettings());
        return true;
    }();
    (void)registered;
}

} // namespace

ConfigDialog::ConfigDialog(const QString& caption, QWidget* parent, TranslationEngineSuiteOwner*,
                           int initialPage)
    : HotKeyOptionsSheet(caption, parent), fInitialPage(initialPage) {
    // Comes before the pages are created, so that their templates are known by then.
    registerTemplatesOnce();
    // The order gives the page numbers 0, 1 and 2. kHotKeyPage in the header is 2, so a page
    // inserted before the hot key page means changing that constant too.
    AddPage(new MiscUIOptionsPage);
    AddPage(new SourceOptionsPage);
    AddPage(new HotKeyOptionsPage(hotKeySettings(), this));
}

QString ConfigDialog::Caption() {
    return QString::fromStdU16String(ByUILanguageW("Settings for Varnel Ryx Snapra",
                                                   "Varnel Ryx Snapraの環境設定",
                                                   "Preferencias para Varnel Ryx Snapra"));
}

bool ConfigDialog::OnInitDialog() {
    // The base class initializes the sheet first; a page chosen before that could be overridden by
    // it.
    const bool result = HotKeyOptionsSheet::OnInitDialog();
    // -1 leaves the page that the base class picked.
    if (fInitialPage != -1)
        SetActivePage(fInitialPage);
    return result;
}
