#include "typing/keyrareg.h"

#include "framework/localizedtext.h"
#include "platform/registry/registry.h"
#include "platform/registry/scopedkey.h"

#include <string>

namespace {

constexpr char kComponent[] = "Software\\Varnel\\Quorin\\Component\\QnKeyra.Application";

} // namespace

void RegisterKeyraComponents() {
    const std::string path = std::string(kComponent) + "\\Info0";
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, path.c_str());
    ScopedKey key;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        key.put(), nullptr) != ERROR_SUCCESS)
        return;
    for (const auto& [name, number] : {std::pair<const char*, DWORD>{"GroupID", 30},
                                       {"IconNo", 128},
                                       {"Order", 10},
                                       {"Sniffer", 0},
                                       {"Option", 0}})
        RegSetValueExA(key.get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                       sizeof number);
    // Texts in the ANSI code page, as the panel reads them.
    for (const auto& [name, text] :
         {std::pair<const char*, const char*>{"Text", "タイピング翻訳"},
          {"ShortText", "タイピング翻訳"},
          {"LongText", "タイピング翻訳を起動し、キーボードから入力した文字列を翻訳します。"}}) {
        const std::string ansi = AnsiFromUtf8(text);
        RegSetValueExA(key.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(ansi.c_str()),
                       DWORD(ansi.size() + 1));
    }
}

void UnregisterKeyraComponents() {
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, (std::string(kComponent) + "\\Info0").c_str());
}
