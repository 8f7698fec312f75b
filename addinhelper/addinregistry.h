#pragma once
// What the add-in auxiliary keeps in the registry: the add-in folder the
// installation wrote, and per add-in product the engine pair and
// translation style it last used.

#include "platform/win/wintypes.h"

#include <optional>
#include <string>
#include <string_view>

// HKLM ...\QnSettingsDesk\FileInformation "AddinFolder", ending in a
// separator; nothing when the key cannot be opened, empty without the value.
std::optional<std::u16string> ReadAddinFolder();

// A product names one key under HelperHelper: empty names and names with a
// backslash or a control character name none.
bool IsProductName(std::u16string_view product);

// HKCU ...\HelperHelper\<product>; false when nothing could be written.
bool WriteProductEngine(std::u16string_view product, std::u16string_view pair,
                        std::u16string_view pref);
// The value (at most 255 bytes); empty when missing, too long or unreadable.
std::u16string ReadProductValue(std::u16string_view product, const char* valueName);

// HKCU ...\QnSettingsDesk\IchiTaro "Installed".
void WriteTaroAddinStatus(LONG status);
