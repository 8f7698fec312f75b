// Fuzzes the PDF text reading that the PDF text library's reader program
// runs on the files users open. It must never crash, hang or run away with
// memory; every page it gives must be in the library's form, which the
// editor reads as UTF-8 whatever the file's language, and must pass to the
// library unchanged. The library's decoding of the reader's answer must
// refuse whatever is not one whole answer.

#include "framework/unmarkedunicode.h"
#include "fuzz/fuzzcheck.h"
#include "platform/pdf/pagetextframes.h"
#include "platform/pdf/pdfpagetexts.h"

#include <algorithm>

namespace {

bool inLibraryForm(const std::string& page) {
    if (page.empty())
        return true;
    const bool ascii = std::all_of(page.begin(), page.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return page.find('\0') == std::string::npos && page.back() == '\n' &&
           (page.size() == 1 || page[page.size() - 2] != '\n') &&
           (ascii || IsUtf8Text(page.data(), page.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (auto pages = ReadPdfPageTexts(bytes)) {
        FuzzCheck(!pages->empty(), "a readable PDF has pages");
        for (const std::string& page : *pages)
            FuzzCheck(inLibraryForm(page), "every page is in the library's form");
        FuzzCheck(DecodePageTexts(EncodePageTexts(*pages)) == pages,
                  "the pages pass from the reader to the library unchanged");
    }
    if (auto decoded = DecodePageTexts(bytes))
        FuzzCheck(EncodePageTexts(*decoded) == bytes, "only one whole answer decodes");
    return 0;
}
