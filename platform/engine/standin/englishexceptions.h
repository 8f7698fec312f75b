#pragma once
// Irregular English forms and their dictionary forms ("bought" buy,
// "children" child, "better" good), from WordNet's exception lists as
// Debian's `wordnet-base` installs them: verb.exc, noun.exc, adj.exc and
// adv.exc, one form a line followed by its dictionary forms.

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class EnglishExceptions {
public:
    // Reads the lists in `folder`; a list that is missing or unreadable is
    // left out, lines that are not plain lower-case words are skipped.
    explicit EnglishExceptions(const std::filesystem::path& folder);

    // The dictionary forms of a lower-case `word`, empty when it is not an
    // irregular form.
    const std::vector<std::u16string>& BaseFormsOf(std::u16string_view word) const;
    bool empty() const { return forms_.empty(); }

private:
    std::unordered_map<std::u16string, std::vector<std::u16string>> forms_;
};

// The installed lists (the folder QN_STANDIN_WORDNET names, else
// /usr/share/wordnet), read once when first asked for; empty without them.
const EnglishExceptions& InstalledEnglishExceptions();
