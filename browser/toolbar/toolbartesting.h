#pragma once
// For the toolbar's tests: the information store served in this process,
// libraries registered as their installers would, and add-in component
// groups written into the machine's registry.

#include "browser/infostore/ieinfostore.h"
#include "platform/registry/registry.h"

#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

class ScopedInProcessStore {
public:
    // Registers the store's class (and its ProgID) for this process.
    ScopedInProcessStore();
    ~ScopedInProcessStore();
    ScopedInProcessStore(const ScopedInProcessStore&) = delete;
    ScopedInProcessStore& operator=(const ScopedInProcessStore&) = delete;

    IEInfoStore& Store() { return *store_; }
    std::u16string PairOf(LONG cookie);

private:
    ComPtr<IEInfoStore> store_;
    DWORD cookie_ = 0;
};

// DllRegisterServer of the library; false when it cannot be loaded or fails.
bool RegisterLibrary(const std::string& path);

using RegistryValue = std::variant<DWORD, std::u16string>;
using RegistryValues = std::map<std::u16string, RegistryValue>;

// Writes a key under HKLM with its values (the default value under u"").
void WriteMachineKey(const std::u16string& path, const RegistryValues& values);

// A group under the add-in component key, with components by ProgID.
void WriteToolbarGroup(const std::u16string& name, const RegistryValues& values,
                       const std::map<std::u16string, RegistryValues>& components);

// The page translation group ({F1D53742-...}, "ページ翻訳", Order 20, its text
// shown) of three test commands ("訳文のみ", "上下対訳", "ヘッダ・リンクタグのみ").
extern const std::u16string kTestPageGroup;
void WriteTestPageGroup();

// A DWORD the toolbar keeps per user (in HKCU "Software\Varnel\Quorin\VeskIEToolbar").
std::optional<DWORD> ToolbarState(const std::u16string& group, const char16_t* name);
void SetToolbarState(const std::u16string& group, DWORD currentCommand);

// What a test component wrote down (HKCU "...\ToolbarTest\<ProgID>").
std::optional<DWORD> ComponentNumber(const std::u16string& progId, const char16_t* name);
std::u16string ComponentText(const std::u16string& progId, const char16_t* name);
