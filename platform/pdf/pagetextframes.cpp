/*
 * Packs page texts into one byte string and unpacks them again. The decoder takes each field off
 * the front of a shrinking view, so every length is compared with the bytes that are really left.
 * One failed check gives up the whole answer, not just a page.
 */
#include "platform/pdf/pagetextframes.h"

#include <cstdint>

namespace {

constexpr std::string_view kMagic = "QNPDFTXT";

// Low byte first whatever the machine's own order: 300 goes out as 2C 01 00 00.
void appendNumber(std::string& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out += char(value >> shift & 0xFF);
}

// Takes a number off the front of `bytes`.
std::optional<uint32_t> takeNumber(std::string_view& bytes) {
    if (bytes.size() < 4)
        return std::nullopt;
    uint32_t value = 0;
    // The cast to uint8_t keeps a byte above 7F from being sign-extended over the bits already
    // gathered.
    for (int i = 3; i >= 0; --i)
        value = value << 8 | uint8_t(bytes[size_t(i)]);
    bytes.remove_prefix(4);
    return value;
}

} // namespace

std::string EncodePageTexts(const std::vector<std::string>& pages) {
    std::string out(kMagic);
    appendNumber(out, uint32_t(pages.size()));
    for (const std::string& page : pages) {
        appendNumber(out, uint32_t(page.size()));
        out += page;
    }
    return out;
}

std::optional<std::vector<std::string>> DecodePageTexts(std::string_view bytes) {
    if (!bytes.starts_with(kMagic))
        return std::nullopt;
    bytes.remove_prefix(kMagic.size());
    std::optional<uint32_t> count = takeNumber(bytes);
    // Every page takes at least its length.
    if (!count || *count > bytes.size() / 4)
        return std::nullopt;
    std::vector<std::string> pages;
    // The count has been checked against the bytes present, so a forged one cannot ask for a huge
    // reservation.
    pages.reserve(*count);
    size_t total = 0;
    for (uint32_t i = 0; i < *count; ++i) {
        std::optional<uint32_t> length = takeNumber(bytes);
        // The total stays at or below kPageTextLimit after each page, so the subtraction cannot
        // wrap.
        if (!length || *length > bytes.size() || *length > kPageTextLimit - total)
            return std::nullopt;
        std::string_view text = bytes.substr(0, *length);
        if (text.find('\0') != std::string_view::npos)
            return std::nullopt;
        pages.emplace_back(text);
        bytes.remove_prefix(*length);
        total += *length;
    }
    if (!bytes.empty())
        return std::nullopt;
    return pages;
}
