// Fuzzes the decoding of the text files users open: the first byte picks the
// file's language and a code page the user might choose instead; the rest is
// the file. Detection and decoding must take any bytes.

#include "framework/codepagenotinstalledexception.h"
#include "framework/japanesedecoding.h"

#include <iterator>
#include <string>

namespace {

constexpr const char* kLanguages[] = {"",       "Japanese", "English", "Chinese",
                                      "Korean", "Russian",  "Arabic",  "Thai"};
constexpr UINT kChosenCodePages[] = {932, 51932, 50220, 65001, 1200, 1201, 936, 1252};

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
    ConvertJapaneseToWide(bytes, count, 51932);
    ConvertJapaneseToWide(bytes, count, 50220);
    return 0;
}
