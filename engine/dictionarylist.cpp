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
std::string_view ExtensionOf(std::string_view path) {
    const size_t folderEnd = path.find_last_of("\\/:");
    const size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || (folderEnd != std::string_view::npos && dot < folderEnd)) {
        return {};
    }
    return path.substr(dot);
}

} // namespace

std::vector<std::string> DictionaryListFromEngine(IDispatch* options) {
    std::vector<std::string> names;
    if (options == nullptr) {
        return names;
    }
    try {
        const EngineOptionsPtr engineOptions(options);
        for (size_t number = 0;; ++number) {
            std::u16string name = engineOptions.GetOption(DictionaryOptionName(number));
            if (name.empty()) {
                break;
            }
            names.push_back(WideToMultiByte(name));
        }
    } catch (...) {
        // A missing option ends the list like an empty one.
    }
    return names;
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
