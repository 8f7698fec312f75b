// Fuzzes the page reader with page bodies in each code page a page may
// declare (and none), read in whole blocks as from a fetch that has
// arrived. The first byte may move the body against the ends of the blocks.
// The read always ends, reads every byte and holds nothing back; its text is
// the body decoded whole in the code page it settled on.

#include "fuzz/fuzzcheck.h"
#include "webproxy/markup/charsetstate.h"
#include "webproxy/markup/memorybytesource.h"
#include "webproxy/markup/pagecharsetsniffer.h"

#include "framework/japanesedecoding.h"

#include <string>

namespace {

// 0: none declared; 708 cannot be converted here.
constexpr UINT kDeclared[] = {0, 932, 51932, 50220, 65001, 1252, 936, 949, 950, 1251, 708};
constexpr size_t kBlock = 32768;

std::u16string decodeWhole(const std::string& body, UINT codePage) {
    if (codePage == kUtf16LittleEndian || codePage == kUtf16BigEndian)
        return DecodePageBytes(body, codePage);
    return DecodeBytes(body, codePage);
}

void readAs(const std::string& body, UINT declared) {
    MemoryByteSource source(body);
    CharsetState reader(&source);
    if (declared) {
        reader.SetCodePage(declared);
        reader.UseDetectedCodePage();
    }
    std::u16string text;
    for (size_t guard = 0;; ++guard) {
        FuzzCheck(guard <= body.size() + 2, "the read ends");
        const std::u16string block = reader.ReadWideText();
        if (block.empty())
            break;
        text += block;
    }
    FuzzCheck(!reader.HoldsInput(), "the reader ends with nothing held");
    FuzzCheck(reader.BytesRead() == body.size(), "every byte is read");
    // A page declared Shift-JIS whose later bytes turned out EUC-JP or
    // ISO-2022-JP was read in two code pages.
    if (declared == 932 && reader.CodePage() != 932)
        return;
    FuzzCheck(text == decodeWhole(body, reader.CodePage()),
              "the text is the body decoded whole in its code page");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 200000)
        return 0;
    // A first byte from 128 up puts the bytes 1 to 128 bytes before a block's
    // end, after 7-bit text; below 128 they start the body.
    const size_t before = data[0] >= 128 ? kBlock - (data[0] - 127) : 0;
    const std::string body =
        std::string(before, 'a') + std::string(reinterpret_cast<const char*>(data + 1), size - 1);
    for (UINT declared : kDeclared)
        readAs(body, declared);
    return 0;
}
