// Fuzzes the decoding of the text files users open: the first byte picks the
// file's language and a code page the user might choose instead; the rest is
// the file. Detection and decoding must take any bytes, and EUC-JP and
// ISO-2022-JP decoded straight must give what the converter to Shift-JIS
// and code page 932 give.

#include "framework/charsetmapper2sjis.h"
#include "framework/codepagenotinstalledexception.h"
#include "framework/japanesedecoding.h"
#include "framework/textconversions.h"
#include "fuzz/fuzzcheck.h"

#include <iterator>
#include <string>
#include <string_view>

namespace {

constexpr const char* kLanguages[] = {"",       "Japanese", "English", "Chinese",
                                      "Korean", "Russian",  "Arabic",  "Thai"};
constexpr UINT kChosenCodePages[] = {932, 51932, 50220, 65001, 1200, 1201, 936, 1252};

std::u16string throughShiftJis(std::string_view bytes, UINT codePage) {
    CharsetMapper2SJIS mapper;
    mapper.Write(bytes.data(), bytes.size());
    mapper.EndOfInput();
    if (mapper.DetectedCodeType() == kCodeTypeNotYetKnown)
        return MultiByteToWideInCodePage(bytes, codePage);
    std::string shiftJis(mapper.Available(), '\0');
    shiftJis.resize(mapper.Read(shiftJis.data(), shiftJis.size()));
    return MultiByteToWideInCodePage(shiftJis, 932);
}

void checkStraightDecoding(std::string_view bytes, UINT codePage) {
    FuzzCheck(ConvertJapaneseToWide(bytes.data(), bytes.size(), codePage) ==
                  throughShiftJis(bytes, codePage),
              "straight decoding gives what decoding through Shift-JIS gives");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const std::string language = kLanguages[data[0] % std::size(kLanguages)];
    const UINT chosen = kChosenCodePages[(data[0] >> 3) % std::size(kChosenCodePages)];
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const size_t count = size - 1;
    try {
        DecodeToWide(bytes, count, DetectCodePage(bytes, count, language));
    } catch (const CodePageNotInstalledException&) {
    }
    DecodeToWide(bytes, count, chosen);
    checkStraightDecoding({bytes, count}, 51932);
    checkStraightDecoding({bytes, count}, 50220);
    return 0;
}
