/*
 * Turns a range of the store into two flavors, UTF-16 first and then the ANSI form. Both are made
 * from the one string TextOf returns, so a subclass that overrides it changes both.
 */
#include "platform/led/flavorpackageexternalizer.h"

#include "platform/led/chunkedarraytextstore.h"
#include "platform/win/codepage.h"

void FlavorPackageExternalizer::ExternalizeFlavors(WriterFlavorPackage& package, size_t from,
                                                   size_t to) {
    const std::u16string text = TextOf(from, to);
    std::string wide(text.size() * 2, '\0');
    // The low byte goes first whatever the machine's order: 0x3042 becomes 42 30.
    for (size_t i = 0; i < text.size(); ++i) {
        wide[2 * i] = char(text[i] & 0xFF);
        wide[2 * i + 1] = char(text[i] >> 8);
    }
    package.AddFlavorData(kUNICODETEXTClipFormat, wide);
    // The conversion call fails on a length of zero, so the empty form is added directly.
    if (text.empty()) {
        package.AddFlavorData(kTEXTClipFormat, std::string());
        return;
    }
    // This call only measures; the second one fills the buffer.
    int length =
        WideCharToMultiByte(CP_ACP, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    if (length > 0) {
        std::string narrow(size_t(length), '\0');
        WideCharToMultiByte(CP_ACP, 0, text.data(), int(text.size()), narrow.data(), length,
                            nullptr, nullptr);
        package.AddFlavorData(kTEXTClipFormat, narrow);
    }
}

std::u16string FlavorPackageExternalizer::TextOf(size_t from, size_t to) const {
    return fStore.GetText(from, to);
}
