/*
 * Turns an options object into the plain values a translation works with, and builds its
 * dictionary set and translator from them. The constructor does all the reading of options, so
 * later changes to them do not reach an existing EngineSettings. Malformed entries in the error
 * list are dropped without a report.
 */
#include "platform/engine/standin/enginesettings.h"

#include "platform/engine/standin/engineoptionsobject.h"
#include "platform/engine/standin/profile.h"

#include "platform/engine/standin/japanesemorphology.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace {

// A decimal number, or nothing when the text is not one or does not fit.
std::optional<LONG> number(std::u16string_view text) {
    // Ten digits are enough for the largest LONG, 2147483647, and cannot overflow the 64-bit sum;
    // 2147483648 passes the loop and is refused after it.
    if (text.empty() || text.size() > 10)
        return std::nullopt;
    int64_t value = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
    }
    if (value > std::numeric_limits<LONG>::max())
        return std::nullopt;
    return LONG(value);
}

} // namespace

std::vector<std::u16string> SplitList(std::u16string_view text, char16_t separator) {
    std::vector<std::u16string> items;
    size_t pos = 0;
    // For "a,,b" the first round takes "a", the second finds end equal to pos and adds nothing,
    // and the third finds no separator, so min makes end the text's size and "b" is taken.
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
    // Without options the engine's system dictionary is the whole list.
    dictionaries = options ? ReadDictionaryList(options) : std::vector{engine.systemDictionary};
    markup = ReadOption(options, u"HTML") == u"1" || ReadOption(options, u"SGML") == u"1";
    synchronous = ReadOption(options, u"StandInSynchronous") == u"1" ||
                  StandInProfile::Current().has(u"synchronous");
    // Unset leaves the default, "1" turns them on, and other text turns them off.
    std::u16string installed = ReadOption(options, u"StandInInstalledDictionaries");
    installedDictionaries =
        installed.empty() ? InstalledDictionariesByDefault() : installed == u"1";
    // Asked about for every sentence: split once.
    faults = SplitList(ReadOption(options, u"StandInFaults"), u',');
    for (const auto& item : SplitList(ReadOption(options, u"StandInErrors"), u';')) {
        auto parts = SplitList(item, u':');
        // SplitList drops empty parts, so "3:7:text" is kept while "3::text" has two parts and is
        // skipped.
        if (parts.size() != 3)
            continue;
        auto severity = number(parts[0]);
        auto code = number(parts[1]);
        if (severity && code)
            errors.push_back({*severity, *code, parts[2]});
    }
}

bool EngineSettings::hasFault(std::u16string_view fault) const {
    return std::find(faults.begin(), faults.end(), fault) != faults.end();
}

DictionarySet EngineSettings::MakeDictionaries() const {
    return DictionarySet(dictionaries, installedDictionaries);
}

// One switch governs both dictionaries and morphology; when it is off the translator gets a null
// morphology.
Translator EngineSettings::MakeTranslator() const {
    return Translator(engine.sourceLanguage, engine.targetLanguage, MakeDictionaries(), markup,
                      installedDictionaries ? JapaneseMorphology::Installed() : nullptr);
}
