#pragma once
// Writing a source text beside its translation: a web page of a table
// (UTF-8, every text escaped) or UTF-16 text. A file takes the place of an
// older one only once it is whole, so a failed write leaves the old one.

#include <functional>
#include <string>
#include <string_view>

// A file that replaces `path` when it is committed, never before.
// Failures throw PlatformFileException.
class ReplacingFile {
public:
    explicit ReplacingFile(const std::string& path);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    void Write(std::string_view bytes);
    void Commit();

private:
    [[noreturn]] void fail();

    struct Parts;
    std::string path_;
    Parts* parts_;
};

// The lines of a page in UTF-8, each ending in CR LF.
class HTMLLines {
public:
    // `format` holds at most one "%s", which takes `argument` (UTF-8, put in
    // as it is); with `convertBreaks` CRs go and LFs become line break tags.
    void Append(std::string_view format, std::string_view argument = {},
                bool convertBreaks = false);
    void WriteTo(ReplacingFile& file);

private:
    std::string buffer_;
};

// From "<html>" to the table's start tag, titled with the (8-bit) title.
void AppendPageHead(HTMLLines& lines, const std::string& title);
// The table's, the body's and the page's end tags.
void AppendPageFoot(HTMLLines& lines);
// A cell: its start tag as given, the text on one line (escaped, its line
// breaks made tags) inside the font of the (8-bit) face when there is one,
// and its end tag.
void AppendTextCell(HTMLLines& lines, std::string_view cellStart, const std::u16string& text,
                    const std::string& face);

// UTF-16 little-endian bytes.
std::string Utf16LeBytes(std::u16string_view text);

// Runs `write`; any failure shows "Write Error." under the (8-bit)
// caption, and the file stays as it was.
void WriteReportingFailure(const std::string& caption, const std::function<void()>& write);
