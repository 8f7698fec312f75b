#pragma once
// The dictionaries one translation uses, in the order of the options'
// dictionary list: a word's dictionary ID is the list position of the
// dictionary it came from. User dictionaries are searched before system ones.

#include "platform/engine/standin/dictionary.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// No dictionary: an untranslated word.
constexpr ULONG kNoDictionary = 99999;

struct DictionaryHit {
    const DictionaryEntry* entry = nullptr;
    // All alternatives in the dictionary that gave `entry`.
    const std::vector<DictionaryEntry>* alternatives = nullptr;
    ULONG dictId = kNoDictionary;
};

class DictionarySet {
public:
    DictionarySet() = default;
    // Loads each named dictionary; a name that cannot be loaded keeps its
    // position but gives no words.
    explicit DictionarySet(const std::vector<std::u16string>& names);

    DictionaryHit Find(std::u16string_view word) const;
    size_t LongestSource() const { return longest_; }

private:
    struct Member {
        std::shared_ptr<const Dictionary> dictionary;
        ULONG dictId;
    };
    std::vector<Member> searchOrder_;
    size_t longest_ = 0;
};

// The folder of the shipped dictionaries: $QN_STANDIN_DICTIONARIES, else
// "dictionaries" beside the library, else the one it was built from.
std::filesystem::path DictionaryFolder();
// "builtin://NAME" is a shipped dictionary, "file:///PATH" a file; anything
// else is taken as a path.
std::filesystem::path DictionaryPath(std::u16string_view name);
// A dictionary by name, loaded once per file version and shared; null when
// it cannot be read.
std::shared_ptr<const Dictionary> LoadNamedDictionary(std::u16string_view name);
// The kind of a dictionary name by its extension (".SD", ".TD", ".UD"),
// letter case aside.
bool HasDictionaryExtension(std::u16string_view name, std::u16string_view extension);
