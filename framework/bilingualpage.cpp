/*
 * Builds a bilingual page in memory and puts it on disk in one step. The append functions collect
 * UTF-8 lines in HTMLLines, WriteTo hands them to a ReplacingFile, and Commit makes them visible
 * under the final path. Failures travel as exceptions up to WriteReportingFailure, which turns
 * them into a message.
 */
#include "framework/bilingualpage.h"

#include "framework/htmlescape.h"
#include "framework/localizedtext.h"
#include "platform/ui/documentexceptions.h"
#include "platform/ui/messagebox.h"
#include "platform/win/codepage.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>

namespace {

std::string utf8Of(std::u16string_view text) {
    std::string bytes;
    WideToMultiByteString(CP_UTF8, 0, text, bytes);
    return bytes;
}

// Goes through UTF-16, as 8-bit text is in the ANSI code page while the page declares UTF-8.
std::string utf8OfAnsi(const std::string& text) {
    std::u16string wide;
    MultiByteToWideString(CP_ACP, 0, text, wide);
    return utf8Of(wide);
}

} // namespace

// Keeps the Qt file class out of the header.
struct ReplacingFile::Parts {
    explicit Parts(const std::string& path) : file(QFile::decodeName(path.c_str())) {}
    QSaveFile file;
};

ReplacingFile::ReplacingFile(const std::string& path) : path_(path), parts_(new Parts(path)) {
    if (!parts_->file.open(QIODevice::WriteOnly))
        fail();
}

ReplacingFile::~ReplacingFile() {
    // Destroying a QSaveFile that was not committed discards its temporary file and leaves the
    // target untouched.
    delete parts_;
}

void ReplacingFile::Write(std::string_view bytes) {
    // A short write counts as a failure, too.
    if (parts_->file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()))
        fail();
}

void ReplacingFile::Commit() {
    if (!parts_->file.commit())
        fail();
}

void ReplacingFile::fail() {
    const int cause = parts_->file.error() == QFileDevice::PermissionsError
                          ? PlatformFileException::accessDenied
                          : PlatformFileException::genericException;
    throw PlatformFileException{cause, errno, path_};
}

void HTMLLines::Append(std::string_view format, std::string_view argument, bool convertBreaks) {
    std::string line(format);
    // Only the first "%s" of the format is replaced; one inside the argument stays as text.
    if (const size_t at = line.find("%s"); at != std::string::npos)
        line.replace(at, 2, argument);
    // Runs after the insertion, so breaks in the argument are converted as well: "a\r\nb" becomes
    // "a<br>b". The closing CR LF is added later and survives.
    if (convertBreaks) {
        std::string converted;
        for (char c : line) {
            if (c == '\n')
                converted += "<br>";
            else if (c != '\r')
                converted += c;
        }
        line = std::move(converted);
    }
    buffer_ += line;
    buffer_ += "\r\n";
}

void HTMLLines::WriteTo(ReplacingFile& file) {
    file.Write(buffer_);
    // Emptied only after a successful write, so the same object can then collect further lines.
    buffer_.clear();
}

void AppendPageHead(HTMLLines& lines, const std::string& title) {
    lines.Append("<html>");
    lines.Append("<head>");
    lines.Append("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">");
    lines.Append("<title>%s</title>", EscapeHTML(utf8OfAnsi(title)));
    lines.Append("</head>");
    lines.Append("<body>");
    lines.Append("<table border=\"1\" width=\"100%\" height=\"0\">");
}

void AppendPageFoot(HTMLLines& lines) {
    lines.Append("</table>");
    lines.Append("</body>");
    lines.Append("</html>");
}

void AppendTextCell(HTMLLines& lines, std::string_view cellStart, const std::u16string& text,
                    const std::string& face) {
    // The cell start is itself used as a format, so a "%s" in it would be replaced by nothing.
    lines.Append(cellStart);
    if (!face.empty())
        lines.Append("    <font face=\"%s\">", EscapeHTML(utf8OfAnsi(face)));
    // Escaping comes before the break conversion; the other way round, the inserted tags would be
    // escaped and shown as text.
    lines.Append("    %s", utf8Of(EscapeHTML(text)), true);
    if (!face.empty())
        lines.Append("    </font>");
    lines.Append("    </td>");
}

std::string Utf16LeBytes(std::u16string_view text) {
    std::string bytes;
    bytes.reserve(text.size() * 2);
    // The low byte goes first, so U+3042 gives 42 30. Surrogates are written as two separate
    // units, and no byte order mark is added.
    for (char16_t unit : text) {
        bytes.push_back(char(unit & 0xFF));
        bytes.push_back(char(unit >> 8));
    }
    return bytes;
}

// Swallows the exception after showing the message, so the caller does not learn of the failure.
void WriteReportingFailure(const std::string& caption, const std::function<void()>& write) {
    try {
        write();
    } catch (...) {
        ShowMessageBox(ByUILanguage("Write Error.", "ファイルの書き込みに失敗しました。"),
                       MB_ICONEXCLAMATION, caption);
    }
}
