#include "editor/document/sentencepairexport.h"

#include "editor/document/sentencedatabase.h"
#include "editor/document/sentenceinfo.h"
#include "framework/applicationinfo.h"
#include "framework/htmlescape.h"
#include "framework/localizedtext.h"
#include "framework/textconversions.h"
#include "platform/ui/documentexceptions.h"
#include "platform/ui/messagebox.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>

namespace {

constexpr UINT kUtf8 = 65001;

std::string ToUtf8(std::u16string_view text) {
    return WideToMultiByteInCodePage(text, kUtf8);
}

std::string AnsiToUtf8(const std::string& text) {
    return ToUtf8(MultiByteToWide(text));
}

// A file that takes the place of `path` only once it is committed whole.
class ReplacingFile {
public:
    explicit ReplacingFile(const std::string& path)
        : path_(path), file_(QFile::decodeName(path.c_str())) {
        if (!file_.open(QIODevice::WriteOnly))
            fail();
    }
    void Write(std::string_view bytes) {
        if (file_.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()))
            fail();
    }
    void Commit() {
        if (!file_.commit())
            fail();
    }

private:
    [[noreturn]] void fail() {
        const int cause = file_.error() == QFileDevice::PermissionsError
                              ? PlatformFileException::accessDenied
                              : PlatformFileException::genericException;
        throw PlatformFileException{cause, errno, path_};
    }

    std::string path_;
    QSaveFile file_;
};

// Lines of the HTML page, each ending in CR LF.
class HTMLLines {
public:
    // `format` holds at most one "%s", which takes `argument`; with
    // `convertBreaks` CRs go and LFs become line break tags.
    void Append(std::string_view format, std::string_view argument = {},
                bool convertBreaks = false) {
        std::string line(format);
        if (const size_t at = line.find("%s"); at != std::string::npos)
            line.replace(at, 2, argument);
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
    void WriteTo(ReplacingFile& file) {
        file.Write(buffer_);
        buffer_.clear();
    }

private:
    std::string buffer_;
};

void AppendCell(HTMLLines& lines, const std::u16string& text, const std::string& face) {
    lines.Append("    <td width=\"50%\" valign=\"top\">");
    if (!face.empty())
        lines.Append("    <font face=\"%s\">", face);
    lines.Append("    %s", ToUtf8(EscapeHTML(text)), true);
    if (!face.empty())
        lines.Append("    </font>");
    lines.Append("    </td>");
}

size_t PairCount(const SentencePairs& pairs) {
    return std::min(pairs.sources.size(), pairs.translations.size());
}

void WriteHTML(const std::string& path, const SentencePairs& pairs, const std::string& srcFace,
               const std::string& trgFace) {
    ApplicationInfo* info = ApplicationInfo::Get();
    const std::string title = AnsiToUtf8(info ? info->GetAppName() : std::string());
    ReplacingFile file(path);
    HTMLLines lines;
    lines.Append("<html>");
    lines.Append("<head>");
    lines.Append("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">");
    lines.Append("<title>%s</title>", EscapeHTML(title));
    lines.Append("</head>");
    lines.Append("<body>");
    lines.Append("<table border=\"1\" width=\"100%\" height=\"0\">");
    lines.WriteTo(file);
    for (size_t index = 0; index < PairCount(pairs); ++index) {
        lines.Append("  <tr>");
        AppendCell(lines, pairs.sources[index], srcFace);
        AppendCell(lines, pairs.translations[index], trgFace);
        lines.Append("  </tr>");
        lines.WriteTo(file);
    }
    lines.Append("</table>");
    lines.Append("</body>");
    lines.Append("</html>");
    lines.WriteTo(file);
    file.Commit();
}

std::string Utf16LeBytes(std::u16string_view text) {
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (char16_t unit : text) {
        bytes.push_back(char(unit & 0xFF));
        bytes.push_back(char(unit >> 8));
    }
    return bytes;
}

} // namespace

std::u16string FlattenSentenceText(std::u16string_view text) {
    while (!text.empty() && text.back() == u'\n')
        text.remove_suffix(1);
    std::u16string flat(text);
    for (char16_t& c : flat) {
        if (c == u'\n' || c == u'\t')
            c = u' ';
    }
    return flat;
}

SentencePairs CollectSentencePairs(const SentenceDatabase& database) {
    SentencePairs pairs;
    for (int32_t index = 0; index < database.GetSentenceCount(); ++index) {
        const SentenceInfo& sentence = database.GetSentence(index);
        pairs.sources.push_back(FlattenSentenceText(sentence.GetSrcTextWithoutLeadingSpace()));
        pairs.translations.push_back(FlattenSentenceText(sentence.GetTrgTextWithoutLeadingSpace()));
    }
    return pairs;
}

void WriteSentencePairsAsHTML(const std::string& path, const SentencePairs& pairs,
                              const std::string& srcFontFace, const std::string& trgFontFace) {
    try {
        WriteHTML(path, pairs, EscapeHTML(AnsiToUtf8(srcFontFace)),
                  EscapeHTML(AnsiToUtf8(trgFontFace)));
    } catch (...) {
        ApplicationInfo* info = ApplicationInfo::Get();
        ShowMessageBox(ByUILanguage("Write Error.", "ファイルの書き込みに失敗しました。"),
                       MB_ICONEXCLAMATION, info ? info->GetAppName() : std::string());
    }
}

void WriteSentencePairsAsUnicodeText(const std::string& path, const SentencePairs& pairs) {
    ReplacingFile file(path);
    file.Write("\xFF\xFE");
    for (size_t index = 0; index < PairCount(pairs); ++index) {
        file.Write(Utf16LeBytes(pairs.sources[index]));
        file.Write(Utf16LeBytes(u"\t"));
        file.Write(Utf16LeBytes(pairs.translations[index]));
        file.Write(Utf16LeBytes(u"\r\n"));
    }
    file.Commit();
}

void ExportSentencePairs(const SentenceDatabase& database, const std::string& path, bool asHTML,
                         const std::string& srcFontFace, const std::string& trgFontFace) {
    const SentencePairs pairs = CollectSentencePairs(database);
    if (asHTML)
        WriteSentencePairsAsHTML(path, pairs, srcFontFace, trgFontFace);
    else
        WriteSentencePairsAsUnicodeText(path, pairs);
}

int32_t ExportAsTabbedText(const SentenceDatabase& database,
                           const std::function<void(std::string_view)>& write, UINT codePage) {
    const SentencePairs pairs = CollectSentencePairs(database);
    for (size_t index = 0; index < PairCount(pairs); ++index) {
        write(WideToMultiByteInCodePage(pairs.sources[index], codePage));
        write("\t");
        write(WideToMultiByteInCodePage(pairs.translations[index], codePage));
        write("\n");
    }
    return int32_t(PairCount(pairs));
}
