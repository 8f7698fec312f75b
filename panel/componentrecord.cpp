/*
 * Fills a command entry from the values of one registry key. Each typed reader gets raw bytes from
 * readValue, checks their type and size, and only then writes its field, so the caller's starting
 * values serve as defaults.
 */
#include "panel/componentrecord.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

std::optional<std::vector<BYTE>> readValue(HKEY key, const char16_t* name, DWORD& type) {
    // A value larger than any the list keeps is not read.
    constexpr DWORD kLargest = 64 * 1024;
    DWORD size = 0;
    // The call without a buffer asks for the type and size, so an oversized value is refused
    // before memory is set aside for it.
    if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        size > kLargest)
        return std::nullopt;
    std::vector<BYTE> data(size);
    if (RegQueryValueExW(key, name, nullptr, &type, data.data(), &size) != ERROR_SUCCESS)
        return std::nullopt;
    // The second call reports the bytes it really delivered; this drops the tail if the value
    // shrank between the two calls. If it grew, that call failed above.
    data.resize(size);
    return data;
}

void readNumber(HKEY key, const char16_t* name, LONG& field) {
    DWORD type = 0;
    auto data = readValue(key, name, type);
    if (data && type == REG_DWORD && data->size() == sizeof(LONG))
        std::copy(data->begin(), data->end(), reinterpret_cast<BYTE*>(&field));
}

void readFlag(HKEY key, const char16_t* name, bool& field) {
    DWORD type = 0;
    auto data = readValue(key, name, type);
    if (!data)
        return;
    // The whole number counts here: 256 is true although its lowest byte is zero, while binary
    // data starting with a zero byte is false.
    if (type == REG_DWORD && data->size() == sizeof(DWORD))
        field = std::any_of(data->begin(), data->end(), [](BYTE b) { return b != 0; });
    else if (type == REG_BINARY && !data->empty())
        field = data->front() != 0;
}

void readText(HKEY key, const char16_t* name, std::u16string& field) {
    DWORD type = 0;
    auto data = readValue(key, name, type);
    if (!data || type != REG_SZ)
        return;
    // Whole characters only: 7 bytes give 3 characters and the odd byte is dropped.
    std::u16string text(data->size() / sizeof(char16_t), u'\0');
    std::copy_n(data->begin(), text.size() * sizeof(char16_t),
                reinterpret_cast<BYTE*>(text.data()));
    // Without a NUL, find returns npos, the largest size_t, so the other two limits decide: 600
    // characters are cut to 259.
    text.resize(std::min({text.find(u'\0'), text.size(), kLongestComponentText}));
    field = std::move(text);
}

} // namespace

void ReadComponentRecord(HKEY record, CommandEntry& entry) {
    readNumber(record, u"GroupID", entry.groupId);
    readNumber(record, u"Order", entry.order);
    readFlag(record, u"CantHidden", entry.cantHidden);
    readFlag(record, u"Hidden", entry.hidden);
    readNumber(record, u"IconNo", entry.iconNo);
    readNumber(record, u"IconCount", entry.iconCount);
    // Only the upper end is limited; an absent count stays at -1.
    entry.iconCount = std::min(entry.iconCount, kMostComponentIcons);
    readText(record, u"Text", entry.text);
    readText(record, u"ShortText", entry.shortText);
    readText(record, u"LongText", entry.longText);
    readNumber(record, u"Option", entry.option);
    readText(record, u"Command", entry.command);
    readFlag(record, u"Sniffer", entry.sniffer);
    readFlag(record, u"Settings", entry.settings);
    readFlag(record, u"Splitter", entry.splitter);
}
