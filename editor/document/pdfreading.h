#pragma once
// One reading of a PDF held in memory through the PDF text library, in the
// order the library needs: InitPdfReading when the reading is made,
// EndPdfReading when it goes on every path (also when nothing could be
// read, so that the library keeps no failed reading), and every page text
// given back to the library.

#include "editor/document/cpdfimporter.h"

#include <functional>
#include <string_view>

class PdfReading {
public:
    // `importer` must be loaded and outlive the reading. A file too large
    // for the library's 32-bit size cannot be read.
    PdfReading(const CPDFImporter& importer, const void* bytes, size_t size);
    ~PdfReading();
    PdfReading(const PdfReading&) = delete;
    PdfReading& operator=(const PdfReading&) = delete;

    // The number of pages; 0 or less when the file cannot be read.
    int32_t Pages() const { return pages_; }

    // Hands `take` the text of page `page` and answers its length: 0 for a
    // page without text (`take` is not called), negative when the page
    // cannot be read. The text is never longer than the length the library
    // reports and ends at a zero byte within it; nothing past that is read.
    // The library gets its text back on every path, also when `take`
    // throws, whose exception goes on.
    int32_t ReadPageText(int32_t page, const std::function<void(std::string_view)>& take);

private:
    const CPDFImporter& importer_;
    int32_t pages_;
};
