#pragma once
// One part-of-speech setting the user gave a source word: its range relative
// to the sentence's source start and the name of the part of speech.

#include <cstdint>
#include <string>

struct POSSettingItem {
    uint32_t Start = 0;
    uint32_t Length = 0;
    std::u16string name;
    bool operator==(const POSSettingItem&) const = default;
};
