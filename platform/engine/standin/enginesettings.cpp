#include "platform/engine/standin/enginesettings.h"

#include "platform/engine/standin/engineoptionsobject.h"
#include "platform/engine/standin/profile.h"

#include <algorithm>
#include <string>

namespace {

LONG number(std::u16string_view text) {
    LONG value = 0;
    for (char16_t c : text)
        if (c >= u'0' && c <= u'9')
            value = value * 10 + LONG(c - u'0');
    return value;
}

} // namespace

std::vector<std::u16string> SplitList(std::u16string_view text, char16_t separator) {
    std::vector<std::u16string> items;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = std::min(text.find(separator, pos), text.size());
        if (end > pos)
            items.emplace_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
    return items;
}

EngineSettings::EngineSettings(const EngineVersion& engineVersion, IDispatch* options)
    : engine(engineVersion) {
    dictionaries = options ? ReadDictionaryList(options) : std::vector{engine.systemDictionary};
    markup = ReadOption(options, u"HTML") == u"1" || ReadOption(options, u"SGML") == u"1";
    synchronous = ReadOption(options, u"StandInSynchronous") == u"1" ||
                  StandInProfile::Current().has(u"synchronous");
    faults = ReadOption(options, u"StandInFaults");
    for (const auto& item : SplitList(ReadOption(options, u"StandInErrors"), u';')) {
        auto parts = SplitList(item, u':');
        if (parts.size() == 3)
            errors.push_back({number(parts[0]), number(parts[1]), parts[2]});
    }
}

bool EngineSettings::hasFault(std::u16string_view fault) const {
    auto list = SplitList(faults, u',');
    return std::find(list.begin(), list.end(), fault) != list.end();
}

Translator EngineSettings::MakeTranslator() const {
    return Translator(engine.sourceLanguage, engine.targetLanguage, DictionarySet(dictionaries),
                      markup);
}
