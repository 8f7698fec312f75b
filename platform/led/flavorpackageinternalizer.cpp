/*
 * Reads text out of a package and returns it with its line ends normalized. The 8-bit form is read
 * only when the package gives no bytes for the Unicode one; a Unicode form that is there but empty
 * still wins. Each form goes through a virtual method of its own, so a subclass can replace one
 * conversion and keep the choice and the normalization.
 */
#include "platform/led/flavorpackageinternalizer.h"

#include "platform/led/linenormalizer.h"
#include "platform/win/codepage.h"

namespace {

std::u16string FromUtf16Bytes(const char* data, size_t size) {
    std::u16string text(size / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i) {
        // Without uint8_t a byte above 0x7F could sign-extend and spoil the other half; 42 30
        // gives 0x3042.
        text[i] = char16_t(uint8_t(data[2 * i]) | uint8_t(data[2 * i + 1]) << 8);
    }
    // Text ends at a terminating zero, as the clipboard's forms do.
    if (size_t nul = text.find(u'\0'); nul != std::u16string::npos) {
        text.resize(nul);
    }
    return text;
}

} // namespace

bool FlavorPackageInternalizer::CanInternalize(const ReaderFlavorPackage& package) const {
    return package.GetFlavorAvailable(kUNICODETEXTClipFormat) ||
           package.GetFlavorAvailable(kTEXTClipFormat);
}

std::optional<std::u16string>
FlavorPackageInternalizer::InternalizeBestFlavor(const ReaderFlavorPackage& package) {
    std::optional<std::u16string> text;
    if (auto bytes = package.ReadFlavorData(kUNICODETEXTClipFormat)) {
        text = InternalizeFlavor_UNICODETEXT(*bytes);
    } else if (auto narrow = package.ReadFlavorData(kTEXTClipFormat)) {
        text = InternalizeFlavor_TEXT(*narrow);
    }
    if (text) {
        text = NormalizeTextToNL(*text);
    }
    return text;
}

std::optional<std::u16string>
FlavorPackageInternalizer::InternalizeFlavor_UNICODETEXT(const std::string& bytes) {
    return FromUtf16Bytes(bytes.data(), bytes.size());
}

std::optional<std::u16string>
FlavorPackageInternalizer::InternalizeFlavor_TEXT(const std::string& bytes) {
    if (bytes.size() >= 2 && uint8_t(bytes[0]) == 0xFF && uint8_t(bytes[1]) == 0xFE) {
        return FromUtf16Bytes(bytes.data() + 2, bytes.size() - 2);
    }
    // With no zero in the bytes, find returns npos and substr takes them all.
    std::string narrow = bytes.substr(0, bytes.find('\0'));
    // Empty input is an empty text, not a failure; MultiByteToWideChar would return 0 for it and
    // end in nullopt.
    if (narrow.empty()) {
        return std::u16string();
    }
    int length = MultiByteToWideChar(fCodePage, 0, narrow.data(), int(narrow.size()), nullptr, 0);
    if (length <= 0) {
        return std::nullopt;
    }
    std::u16string text(size_t(length), u'\0');
    MultiByteToWideChar(fCodePage, 0, narrow.data(), int(narrow.size()), text.data(), length);
    return text;
}
