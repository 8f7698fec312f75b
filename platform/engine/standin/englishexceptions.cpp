/*
 * Reads word lists that pair an irregular form with its base forms, and looks forms up in the
 * resulting map. All four lists feed one map, so a form found in several gathers the bases of
 * each. A list that cannot be opened adds nothing, and an empty table is a valid result.
 */
#include "platform/engine/standin/englishexceptions.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Longer lines are no word list's.
constexpr size_t kLongestLine = 256;

// Admits only ASCII, which lets widened turn each char into one UTF-16 unit; entries with digits,
// capitals or underscores are left out.
bool isPlainWord(const std::string& word) {
    return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || c == '-' || c == '\'' || c == '.';
    });
}

std::u16string widened(const std::string& word) {
    return std::u16string(word.begin(), word.end());
}

} // namespace

EnglishExceptions::EnglishExceptions(const std::filesystem::path& folder) {
    for (const char* list : {"verb.exc", "noun.exc", "adj.exc", "adv.exc"}) {
        std::ifstream in(folder / list);
        std::string line;
        while (std::getline(in, line)) {
            if (line.size() > kLongestLine)
                continue;
            std::istringstream words(line);
            std::string form;
            words >> form;
            if (!isPlainWord(form))
                continue;
            std::vector<std::u16string>& bases = forms_[widened(form)];
            for (std::string base; words >> base;) {
                const std::u16string wide = widened(base);
                if (isPlainWord(base) && base != form &&
                    std::find(bases.begin(), bases.end(), wide) == bases.end())
                    bases.push_back(wide);
            }
            // The lookup above creates an entry even when no usable base follows. Erasing it keeps
            // each stored list non-empty, while bases from an earlier list stay.
            if (bases.empty())
                forms_.erase(widened(form));
        }
    }
}

const std::vector<std::u16string>& EnglishExceptions::BaseFormsOf(std::u16string_view word) const {
    // Static, so the reference returned for an unknown word stays valid.
    static const std::vector<std::u16string> none;
    const auto found = forms_.find(std::u16string(word));
    return found == forms_.end() ? none : found->second;
}

const EnglishExceptions& InstalledEnglishExceptions() {
    // Loaded at the first call; a later change of the environment variable has no effect.
    static const EnglishExceptions installed = [] {
        const char* named = std::getenv("QN_STANDIN_WORDNET");
        return EnglishExceptions(named && *named ? named : "/usr/share/wordnet");
    }();
    return installed;
}
