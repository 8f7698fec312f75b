#include "engine/dictionarylist.h"

#include "engine/engineoptionsptr.h"
#include "framework/stringhelpers.h"
#include "framework/textconversions.h"
#include "platform/com/combstr.h"
#include "platform/com/hresultexception.h"

namespace {

std::u16string DictionaryOptionName(size_t number) {
    return MultiByteToWide("Dictionary_" + std::to_string(number));
}

// The extension as a drive, folder, name and extension split gives it.
template <class Char> std::basic_string_view<Char> ExtensionOf(std::basic_string_view<Char> path) {
    constexpr Char separators[] = {'\\', '/', ':', 0};
    const size_t folderEnd = path.find_last_of(separators);
    const size_t dot = path.rfind(Char('.'));
    if (dot == path.npos || (folderEnd != path.npos && dot < folderEnd)) {
        return {};
    }
    return path.substr(dot);
}

} // namespace

std::vector<std::u16string> EngineOptionsPtr::GetDictionaryList() const {
    std::vector<std::u16string> names;
    try {
        for (size_t number = 0;; ++number) {
            std::u16string name = GetOption(DictionaryOptionName(number));
            if (name.empty()) {
                break;
            }
            names.push_back(std::move(name));
        }
    } catch (...) {
        // A missing option ends the list like an empty one.
    }
    return names;
}

bool EngineOptionsPtr::IsUserDictionaryName(std::u16string_view name) const {
    if (fOptions2) {
        LONG answer = 0;
        ThrowIfFailed(fOptions2->IsUserDictionary(ComBstr(name).get(), &answer));
        return answer != 0;
    }
    const std::u16string_view extension = ExtensionOf(name);
    return EqualsIgnoreCaseAscii(WideToMultiByte(extension), ".VRU") ||
           EqualsIgnoreCaseAscii(WideToMultiByte(extension), ".DIC");
}

std::vector<std::u16string> EngineOptionsPtr::GetUserDictionaryList() const {
    std::vector<std::u16string> users;
    for (std::u16string& name : GetDictionaryList()) {
        if (IsUserDictionaryName(name)) {
            users.push_back(std::move(name));
        }
    }
    return users;
}

std::vector<std::string> DictionaryListFromEngine(IDispatch* options) {
    std::vector<std::string> names;
    if (options != nullptr) {
        for (const std::u16string& name : EngineOptionsPtr(options).GetDictionaryList()) {
            names.push_back(WideToMultiByte(name));
        }
    }
    return names;
}

std::vector<std::u16string> UserDictionaryListFromEngine(IDispatch* options) {
    if (options == nullptr) {
        return {};
    }
    return EngineOptionsPtr(options).GetUserDictionaryList();
}

DictionaryList::DictionaryList(IDispatch* options) {
    if (options != nullptr) {
        fNames = EngineOptionsPtr(options).GetDictionaryList();
    }
    for (size_t id = 0; id < fNames.size(); ++id) {
        fIds.push_back(int(id));
    }
}

std::optional<std::u16string> DictionaryList::NameOf(int id) const {
    for (size_t i = 0; i < fIds.size(); ++i) {
        if (fIds[i] == id) {
            return fNames[i];
        }
    }
    return std::nullopt;
}

void DictionaryListToEngine(IDispatch* options, const std::vector<std::string>& names) {
    const EngineOptionsPtr engineOptions(options);
    for (size_t number = 0; number < names.size(); ++number) {
        engineOptions.SetOption(DictionaryOptionName(number), MultiByteToWide(names[number]));
    }
    engineOptions.SetOption(DictionaryOptionName(names.size()), u"");
}

bool IsSystemDictionaryFile(IDispatch* options, std::string_view path) {
    const EngineOptionsPtr engineOptions(options);
    if (IEngineOptions2* options2 = engineOptions.GetOptions2()) {
        LONG answer = 0;
        ThrowIfFailed(options2->IsSystemDictionary(ComBstr(MultiByteToWide(path)).get(), &answer));
        return answer != 0;
    }
    return EqualsIgnoreCaseAscii(ExtensionOf(path), ".SD");
}

bool HasFileUrlPrefix(std::string_view name) {
    return name.starts_with("file:///");
}

bool HasBuiltinUrlPrefix(std::string_view name) {
    return name.starts_with("builtin://");
}
