/*
 * Ties the library's calls to C++ scope. The constructor opens the bytes and keeps the page count,
 * ReadPageText borrows one page's text at a time through LibraryText, and the destructor closes
 * the reading.
 */
#include "editor/document/pdfreading.h"

#include <cstring>
#include <limits>

namespace {

// A text of the library's, given back when it goes.
class LibraryText {
public:
    explicit LibraryText(const CPDFImporter& importer) : importer_(importer) {}
    ~LibraryText() {
        if (text)
            importer_.Free_GetPageText(&text);
    }
    LibraryText(const LibraryText&) = delete;
    LibraryText& operator=(const LibraryText&) = delete;

    char* text = nullptr;

private:
    const CPDFImporter& importer_;
};

} // namespace

PdfReading::PdfReading(const CPDFImporter& importer, const void* bytes, size_t size)
    : importer_(importer),
      pages_(size > size_t(std::numeric_limits<int32_t>::max())
                 ? 0
                 : importer.InitPdfReading(const_cast<void*>(bytes), int32_t(size))) {}

PdfReading::~PdfReading() {
    importer_.EndPdfReading();
}

int32_t PdfReading::ReadPageText(int32_t page, const std::function<void(std::string_view)>& take) {
    LibraryText text(importer_);
    int32_t length = 0;
    importer_.GetPageText(page, &text.text, &length);
    if (length <= 0)
        return length;
    if (!text.text)
        return -1;
    // The text may lack a terminator, so strnlen stops at the reported length: length 3 over
    // "abcdef" gives "abc", length 5 over "ab", a zero byte and "cd" gives "ab".
    const std::string_view taken(text.text, strnlen(text.text, size_t(length)));
    if (!taken.empty())
        take(taken);
    return int32_t(taken.size());
}
