/*
 * Writes the source and its translation to one file, as a web page or as UTF-16 text. Both writers
 * do their work in a callback given to WriteReportingFailure, put the content into a ReplacingFile
 * and commit it as the last step. The page is first gathered as lines and then written in one go,
 * while the text file is written piece by piece.
 */
#include "quickwindow/bilingualfiles.h"

#include "framework/bilingualpage.h"
#include "framework/htmlescape.h"
#include "quickwindow/snaprainfo.h"

#include <QFileInfo>

namespace {

constexpr char kSideBySideCell[] = "    <td width=\"50%\" valign=\"top\">";
constexpr char kStackedCell[] = "    <td width=\"100%\" height=\"0\">";

// The look-back reads the input, not the result: "a\n\nb" gains two CRs, "a\r\nb" stays as it is,
// and a CR with no LF after it is copied unchanged.
std::u16string withCrLf(const std::u16string& text) {
    std::u16string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r'))
            result += u'\r';
        result += text[i];
    }
    return result;
}

} // namespace

void WriteBilingualHtml(const std::string& path, const std::u16string& source,
                        const std::u16string& translation, const std::string& sourceFace,
                        const std::string& targetFace, bool sideBySide) {
    WriteReportingFailure(kSnapraDisplayName, [&] {
        ReplacingFile file(path);
        HTMLLines lines;
        AppendPageHead(lines, kSnapraDisplayName);
        const char* cell = sideBySide ? kSideBySideCell : kStackedCell;
        lines.Append("  <tr>");
        AppendTextCell(lines, cell, source, sourceFace);
        // Ending the row here puts the translation in a row of its own below the source; side by
        // side, both cells share one row.
        if (!sideBySide) {
            lines.Append("  </tr>");
            lines.Append("  <tr>");
        }
        AppendTextCell(lines, cell, translation, targetFace);
        lines.Append("  </tr>");
        AppendPageFoot(lines);
        lines.WriteTo(file);
        // An exception from any step above skips the commit.
        file.Commit();
    });
}

void WriteBilingualUnicodeText(const std::string& path, const std::u16string& source,
                               const std::u16string& translation) {
    WriteReportingFailure(kSnapraDisplayName, [&] {
        ReplacingFile file(path);
        // The UTF-16 little-endian byte order mark, which has to be the first two bytes of the
        // file.
        file.Write("\xFF\xFE");
        file.Write(Utf16LeBytes(withCrLf(source)));
        file.Write(Utf16LeBytes(u"\r\n\r\n"));
        file.Write(Utf16LeBytes(withCrLf(translation)));
        file.Commit();
    });
}

bool IsWebPagePath(const std::string& path) {
    // suffix() is what follows the last dot, so "a.html.txt" counts as "txt" and is no web page.
    const QString suffix = QFileInfo(QFile::decodeName(path.c_str())).suffix();
    return suffix.compare(QLatin1String("htm"), Qt::CaseInsensitive) == 0 ||
           suffix.compare(QLatin1String("html"), Qt::CaseInsensitive) == 0;
}
