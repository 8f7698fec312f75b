/*
 * Finds the code page of a file's bytes and decodes them to UTF-16. DetectCodePage looks at
 * byte-order marks, then at unmarked UTF-16, then at the language and the Japanese encodings; its
 * answer is meant for DecodeToWide. That function handles both UTF-16 byte orders itself and
 * passes other bytes, without their mark, to DecodeBytes, which sends EUC-JP and ISO-2022-JP
 * through ConvertJapaneseToWide.
 */
#include "framework/japanesedecoding.h"

#include "framework/codepagenotinstalledexception.h"
#include "framework/codepages.h"
#include "framework/eucorshiftjis.h"
#include "framework/japanesecodedetector.h"
#include "framework/japanesetowide.h"
#include "framework/scanjapanesecodetype.h"
#include "framework/textconversions.h"
#include "framework/unmarkedunicode.h"
#include "platform/win/codepage.h"

#include <cstring>

namespace {

constexpr UINT kUtf16 = 1200;
constexpr UINT kUtf16BigEndian = 1201;
constexpr UINT kShiftJis = 932;
constexpr UINT kEucJp = 51932;
constexpr UINT kJis = 50220;

bool startsWith(const char* bytes, size_t count, const char* mark) {
    const size_t length = std::strlen(mark);
    return count >= length && std::memcmp(bytes, mark, length) == 0;
}

} // namespace

UINT DetectCodePage(const char* bytes, size_t count, const std::string& language) {
    if (startsWith(bytes, count, "\xFF\xFE"))
        return kUtf16;
    if (startsWith(bytes, count, "\xFE\xFF"))
        return kUtf16BigEndian;
    // Two of the mark's three bytes are enough; DecodeToWide skips the short form too.
    if (startsWith(bytes, count, "\xEF\xBB"))
        return CP_UTF8;
    // Unicode without a mark is the commonest text file of all; the scan
    // below would take it for Shift-JIS or EUC-JP.
    if (UINT utf16 = UnmarkedUtf16CodePage(bytes, count))
        return utf16;
    UINT codePage =
        language.empty() || language == "English" ? GetACP() : CodePageForLanguage(language);
    JapaneseCodeType type = kCodeTypeUndecided;
    // Other languages are not scanned, because text in code page 936, for example, uses the same
    // byte ranges as EUC-JP.
    if (codePage == kShiftJis || language.empty()) {
        type = ScanJapaneseCodeType(bytes, count);
        if (type == kCodeTypeUndecided || type == kCodeTypeEucOrShiftJis)
            type = DecideEucOrShiftJis(bytes, count);
    }
    // UTF-8 must be tested before the EUC-JP result is used, since the scan can take UTF-8 for a
    // Japanese encoding. A Shift-JIS result changes nothing here: the page stays the one chosen
    // above.
    if (type == kCodeTypeJisB || type == kCodeTypeJisAt)
        codePage = kJis;
    else if (IsUtf8Text(bytes, count))
        codePage = CP_UTF8;
    else if (type == kCodeTypeEuc)
        codePage = kEucJp;
    if (!IsCodePageInstalled(int32_t(codePage)))
        throw CodePageNotInstalledException(int32_t(codePage));
    return codePage;
}

std::u16string DecodeToWide(const char* bytes, size_t count, UINT codePage) {
    if (IsUnicodeCodePage(int32_t(codePage))) {
        if (startsWith(bytes, count, "\xFF\xFE")) {
            bytes += 2;
            count -= 2;
        }
        // Halving the count drops an odd last byte. The units are copied as they lie in memory,
        // which gives little-endian text on a little-endian machine.
        std::u16string text(count / 2, u'\0');
        std::memcpy(text.data(), bytes, text.size() * 2);
        return text;
    }
    // Big-endian UTF-16 by its mark, or by its code page when it has none.
    const bool bigEndianMark = startsWith(bytes, count, "\xFE\xFF");
    // The mark outweighs the code page asked for, so FE FF 00 61 gives "a" even with 932.
    if (bigEndianMark || codePage == kUtf16BigEndian) {
        const auto* units = reinterpret_cast<const unsigned char*>(bytes) + (bigEndianMark ? 2 : 0);
        std::u16string text((count - (bigEndianMark ? 2 : 0)) / 2, u'\0');
        for (size_t i = 0; i < text.size(); ++i)
            text[i] = char16_t(units[2 * i] << 8 | units[2 * i + 1]);
        return text;
    }
    // The full UTF-8 mark is tested before its two-byte form; otherwise its last byte, BF, would
    // stay in the text.
    size_t skip = 0;
    if (startsWith(bytes, count, "\xFF\xFE"))
        skip = 2;
    else if (startsWith(bytes, count, "\xEF\xBB\xBF"))
        skip = 3;
    else if (startsWith(bytes, count, "\xEF\xBB"))
        skip = 2;
    return DecodeBytes(std::string_view(bytes + skip, count - skip), codePage);
}

std::u16string DecodeBytes(std::string_view bytes, UINT codePage) {
    if (codePage == kEucJp || codePage == kJis)
        return ConvertJapaneseToWide(bytes.data(), bytes.size(), codePage);
    return MultiByteToWideInCodePage(bytes, codePage);
}

std::u16string ConvertJapaneseToWide(const char* bytes, size_t count, UINT codePage) {
    if (codePage != kEucJp && codePage != kJis)
        return MultiByteToWideInCodePage(std::string_view(bytes, count), codePage);
    // The converter to Shift-JIS would find the encoding as the detector
    // does and convert all of the text with it; decode it straight instead.
    JapaneseCodeDetector detector;
    detector.Feed(bytes, count);
    const JapaneseCodeType type = detector.Result();
    // Kana alone fit both encodings and never make the detector decide, so the caller's code page
    // is used.
    if (type == kCodeTypeNotYetKnown)
        return MultiByteToWideInCodePage(std::string_view(bytes, count), codePage);
    // Of the detector's results only Shift-JIS gets here; the others all need conversion.
    if (!NeedsConversionToShiftJis(type))
        return MultiByteToWideInCodePage(std::string_view(bytes, count), kShiftJis);
    std::u16string text;
    text.reserve(count); // no more units than bytes
    JapaneseToWide decoder(type, text);
    decoder.Write(bytes, count);
    decoder.End();
    return text;
}
