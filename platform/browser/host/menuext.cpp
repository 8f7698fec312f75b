#include "platform/browser/menuext.h"

#include "platform/com/inprocserver.h"
#include "platform/registry/scopedkey.h"

std::vector<MenuExtEntry> ReadMenuExtEntries() {
    std::vector<MenuExtEntry> entries;
    ScopedKey key;
    if (!key.Open(HKEY_CURRENT_USER, kMenuExtKey, KEY_READ))
        return entries;
    for (DWORD index = 0;; ++index) {
        WCHAR name[256] = {};
        DWORD length = 256;
        // The call overwrites length with the name's length, so it is set anew each round. Any
        // error ends the list, running out of subkeys included.
        if (RegEnumKeyExW(key.get(), index, name, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        const std::u16string text(name, length);
        ScopedKey entry;
        if (entry.Open(key.get(), text, KEY_READ))
            entries.push_back({text, entry.text(u"").value_or(u"")});
    }
    return entries;
}

HRESULT RunMenuExtPage(const std::u16string& address, IDispatch* menuArguments) {
    const std::u16string scheme = u"res://";
    const size_t slash = address.rfind(u'/');
    if (address.rfind(scheme, 0) != 0 || slash == std::u16string::npos || slash <= scheme.size() ||
        slash + 1 == address.size())
        return E_INVALIDARG;
    LONG page = 0;
    for (char16_t c : address.substr(slash + 1)) {
        // Checked before multiplying, so page stays at most 100000 * 10 + 9 and cannot overflow.
        if (c < u'0' || c > u'9' || page > 100000)
            return E_INVALIDARG;
        page = page * 10 + (c - u'0');
    }
    auto run = reinterpret_cast<RunMenuPageFunction>(GetInprocServerExport(
        address.substr(scheme.size(), slash - scheme.size()), kRunMenuPageExport));
    return run ? run(page, menuArguments) : E_INVALIDARG;
}
