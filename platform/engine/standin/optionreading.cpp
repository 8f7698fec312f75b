#include "platform/engine/standin/optionreading.h"

#include "platform/com/combstr.h"
#include "platform/engine/engineoptions.h"

std::u16string ReadOption(IDispatch* options, std::u16string_view name) {
    auto reader = ComPtr<IDispatch>(options).query<IEngineOptions>();
    if (!reader)
        return {};
    ComBstr value;
    if (FAILED(reader->GetOption(ComBstr(name).get(), value.put())))
        return {};
    return value.str();
}

std::u16string DictionaryOptionName(size_t index) {
    std::u16string name(kDictionaryOptionPrefix);
    for (char digit : std::to_string(index))
        name.push_back(char16_t(digit));
    return name;
}

std::vector<std::u16string> ReadDictionaryList(IDispatch* options) {
    std::vector<std::u16string> names;
    for (size_t i = 0;; ++i) {
        auto value = ReadOption(options, DictionaryOptionName(i));
        if (value.empty())
            return names;
        names.push_back(std::move(value));
    }
}
