#pragma once
// What the information store keeps for one cookie.

#include "platform/win/wintypes.h"

#include <map>
#include <string>

struct IEInfoRecord {
    LONG cookie = 0;
    std::u16string sourceLanguage;
    std::u16string targetLanguage;
    LONG viewType = 0;
    // Ordered by UTF-16 code unit; case-sensitive.
    std::map<std::u16string, std::u16string> properties;
};
