#include "platform/engine/standin/englishforms.h"

namespace {

bool isVowel(char16_t c) {
    return c == u'a' || c == u'e' || c == u'i' || c == u'o' || c == u'u';
}

bool isConsonant(char16_t c) {
    return c >= u'a' && c <= u'z' && !isVowel(c);
}

struct Suffix {
    std::u16string_view ending;
    std::u16string_view replacement;
};

// Tried in order; the stem must keep at least two letters.
constexpr Suffix suffixes[] = {
    {u"'s", u""}, {u"ies", u"y"}, {u"ied", u"y"}, {u"ves", u"f"}, {u"es", u""},
    {u"s", u""},  {u"ing", u""},  {u"ing", u"e"}, {u"ed", u""},   {u"ed", u"e"},
    {u"d", u""},  {u"est", u""},  {u"er", u""},   {u"ly", u""},   {u"ily", u"y"},
};

} // namespace

std::vector<std::u16string> EnglishBaseForms(std::u16string_view word,
                                             const EnglishExceptions& irregular) {
    std::u16string lower(word);
    for (char16_t& c : lower)
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
    std::vector<std::u16string> forms;
    auto add = [&](std::u16string form) {
        if (form.size() >= 2 && form != lower)
            forms.push_back(std::move(form));
    };
    for (const std::u16string& base : irregular.BaseFormsOf(lower))
        add(base);
    for (const Suffix& suffix : suffixes) {
        if (!lower.ends_with(suffix.ending) || lower.size() < suffix.ending.size() + 2)
            continue;
        std::u16string stem = lower.substr(0, lower.size() - suffix.ending.size());
        add(stem + std::u16string(suffix.replacement));
        // "stopped", "running": the doubled consonant goes.
        size_t n = stem.size();
        if (suffix.replacement.empty() && n >= 3 && stem[n - 1] == stem[n - 2] &&
            isConsonant(stem[n - 1]))
            add(stem.substr(0, n - 1));
    }
    return forms;
}
