// Saving the quick translation window's two texts.

#include "quickwindow/mainwindow.h"

#include "framework/fontprefs.h"
#include "quickwindow/bilingualfiles.h"

#include <QFileDialog>

namespace {

// Saves the source and its translation together in one file, either as a web page or as Unicode
// text. SaveAs asks for a path and hands it to SaveTo, which can also be called without the
// dialog. SaveTo takes the page's fonts from the preferences for the engine's two languages.
std::string faceOf(const std::string& language) {
    const LOGFONTA font = GetFontPref(language, true);
    // The face name is a fixed array that may be filled to its end without a terminating zero, so
    // the length is bounded by the array's size.
    return std::string(font.lfFaceName, strnlen(font.lfFaceName, sizeof font.lfFaceName));
}

} // namespace

void MainWindow::SaveAs() {
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setDefaultSuffix(QStringLiteral("htm"));
    dialog.setNameFilters({QString::fromUtf8("Web ページ (*.htm *.html)"),
                           QString::fromUtf8("Unicode テキスト (*.txt)")});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    SaveTo(QFile::encodeName(dialog.selectedFiles().front()).toStdString());
}

void MainWindow::SaveTo(const std::string& path) {
    std::string sourceFace;
    std::string targetFace;
    try {
        // Asking for the engine may throw; the face names then stay empty and the texts are still
        // written.
        const TranslationEngineInfoPtr description = GetCurrentEngineInfoPtr();
        if (!description.IsNull()) {
            sourceFace = faceOf(description.GetSourceLanguageA());
            targetFace = faceOf(description.GetTargetLanguageA());
        }
    } catch (...) {
        // Without an engine the page has no fonts.
    }
    const std::u16string source = GetSourceText();
    const std::u16string translation = GetTranslatedText();
    // The path alone decides the format; the name filter picked in the dialog plays no part.
    if (IsWebPagePath(path))
        WriteBilingualHtml(path, source, translation, sourceFace, targetFace,
                           fPrefs.GetBoolOr("UseSplitterHandV", true));
    else
        WriteBilingualUnicodeText(path, source, translation);
}
