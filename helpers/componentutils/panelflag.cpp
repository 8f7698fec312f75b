/*
 * Both functions turn the stored number's sense round, so neither can change alone.
 */
#include "helpers/componentutils/panelflag.h"

#include "platform/registry/scopedkey.h"

namespace {

constexpr char16_t kKey[] = u"SOFTWARE\\Varnel\\Quorin\\VeskComponentUtils\\Common";
constexpr char16_t kValue[] = u"ShowPanel";

} // namespace

void StorePanelShown(bool shown) {
    ScopedKey key;
    // The key is created when missing; if that fails, the stored flag stays as it was.
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                        nullptr, key.put(), nullptr) != ERROR_SUCCESS)
        return;
    const DWORD hidden = shown ? 0 : 1;
    RegSetValueExW(key.get(), kValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&hidden),
                   sizeof hidden);
}

bool PanelShown() {
    ScopedKey key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_READ, key.put()) != ERROR_SUCCESS)
        return true;
    DWORD type = 0;
    DWORD hidden = 0;
    // Goes in as the room available and comes back as the size stored, so a shorter value is
    // caught below; a longer one fails the call.
    DWORD size = sizeof hidden;
    if (RegQueryValueExW(key.get(), kValue, nullptr, &type, reinterpret_cast<BYTE*>(&hidden),
                         &size) != ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof hidden)
        return true;
    return hidden == 0;
}
