// Fuzzes MultiByteToWideChar over every code page the layer converts. Any bytes
// decode, to no more units than bytes; the size asked for is the size
// written; a strict decoding refuses or agrees with the lenient one; and
// decoded text that encodes without a default character decodes back to
// itself (valid UTF-8 to its very bytes).

#include "fuzz/fuzzcheck.h"
#include "platform/win/codepage.h"
#include "platform/win/iso2022jp.h"

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

const std::vector<UINT>& codePages() {
    static const std::vector<UINT> installed = [] {
        std::vector<UINT> codePages;
        EnumSystemCodePagesA(
            [&](const char* codePage) {
                codePages.push_back(UINT(std::strtoul(codePage, nullptr, 10)));
                return TRUE;
            },
            CP_INSTALLED);
        return codePages;
    }();
    return installed;
}

std::u16string toWide(UINT codePage, DWORD flags, std::string_view bytes) {
    const int needed =
        MultiByteToWideChar(codePage, flags, bytes.data(), int(bytes.size()), nullptr, 0);
    std::u16string text(size_t(needed), u'\0');
    if (needed > 0) {
        const int written = MultiByteToWideChar(codePage, flags, bytes.data(), int(bytes.size()),
                                                text.data(), needed);
        FuzzCheck(written == needed, "the size asked for is the size written");
    }
    return text;
}

std::string toMultiByte(UINT codePage, std::u16string_view text, bool& usedDefault) {
    BOOL used = FALSE;
    const int needed =
        WideCharToMultiByte(codePage, 0, text.data(), int(text.size()), nullptr, 0, nullptr, &used);
    std::string bytes(size_t(needed), '\0');
    if (needed > 0) {
        const int written = WideCharToMultiByte(codePage, 0, text.data(), int(text.size()),
                                                bytes.data(), needed, nullptr, &used);
        FuzzCheck(written == needed, "the size asked for is the size written");
    }
    usedDefault = used;
    return bytes;
}

void checkCodePage(UINT codePage, std::string_view bytes) {
    const std::u16string lenient = toWide(codePage, 0, bytes);
    // Escape sequences alone are no text in the 7-bit code pages.
    FuzzCheck(!lenient.empty() || Iso2022Jp::handles(codePage), "any bytes decode");
    FuzzCheck(lenient.size() <= bytes.size(), "no more units than bytes");
    const std::u16string strict = toWide(codePage, MB_ERR_INVALID_CHARS, bytes);
    FuzzCheck(strict.empty() || strict == lenient, "strict decoding refuses or agrees");

    // The 7-bit code page's own control characters cannot be text in it.
    if (lenient.empty() ||
        (Iso2022Jp::handles(codePage) && lenient.find_first_of(u"\x1B\x0E\x0F") != lenient.npos))
        return;
    bool usedDefault = false;
    const std::string encoded = toMultiByte(codePage, lenient, usedDefault);
    if (usedDefault)
        return;
    FuzzCheck(toWide(codePage, 0, encoded) == lenient, "decoded text encodes and decodes back");
    if (codePage == CP_UTF8 && !strict.empty())
        FuzzCheck(encoded == bytes, "valid UTF-8 encodes back to its bytes");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > 1 << 20)
        return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (UINT codePage : codePages())
        checkCodePage(codePage, bytes);
    return 0;
}
