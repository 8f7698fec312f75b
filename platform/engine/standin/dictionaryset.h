#pragma once
// The dictionaries one translation uses, in the order of the options'
// dictionary list: a word's dictionary ID is the list position of the
// dictionary it came from. User dictionaries are searched before system ones.
// With the machine's dictionaries, the shipped English-Japanese and
// Japanese-English system dictionaries answer first from their own words and
// then from EDICT's glosses.

#include "platform/engine/standin/dictionary.h"
#include "platform/engine/standin/dictionarywrites.h"
#include "platform/engine/standin/edictglossary.h"
#include "platform/engine/standin/environmentvalue.h"
#include "platform/engine/standin/oncepertick.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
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

// What tells a dictionary file's versions apart: a rewrite within the
// clock's tick keeps the time but seldom the size.
struct DictionaryFileStamp {
    int64_t modified = 0;
    int64_t size = 0;
    bool operator==(const DictionaryFileStamp&) const = default;
};

class DictionarySet {
public:
    DictionarySet();
    // Loads each named dictionary; a name that cannot be loaded keeps its
    // position but gives no words. `installed`: EDICT joins the shipped
    // system dictionaries where the machine has it.
    explicit DictionarySet(const std::vector<std::u16string>& names, bool installed = false);

    // `glosses`: EDICT may answer too (not for particles and the like, whose
    // glosses are explanations).
    DictionaryHit Find(std::u16string_view word, bool glosses = true) const;
    // The lengths of the dictionary files' source words, longest first.
    const std::vector<size_t>& SourceLengths() const { return lengths_; }
    // Every entry whose source word is `word` (or starts with it), in
    // dictionary list order.
    void LookUp(std::u16string_view word, bool prefix,
                const std::function<void(const DictionaryEntry&, ULONG dictId)>& visit) const;
    // Whether a set made now would load the same files as they were: none
    // written, made, removed or found elsewhere since. The files are looked
    // at once per tick of the clock, however many translations start in it,
    // as is the variable naming the shipped dictionaries' folder: a file
    // written is seen from the next tick on, one this process wrote at once.
    bool FilesUnchanged() const;

private:
    // A named file as it was when the set was made; no stamp when missing.
    struct File {
        std::filesystem::path path;
        std::optional<DictionaryFileStamp> stamp;
    };
    struct Member {
        std::shared_ptr<const Dictionary> dictionary;
        ULONG dictId;
        std::shared_ptr<const EdictGlossary> glosses;
        EdictGlossary::Direction direction = EdictGlossary::Direction::JapaneseToEnglish;
    };
    std::vector<Member> searchOrder_;
    std::vector<size_t> lengths_;
    std::vector<File> files_;
    OncePerTick filesLookedAt_;
    // The files this process had written when the set was made.
    uint32_t writesSeen_ = DictionaryWritesSoFar();
    // Where the shipped dictionaries were looked for.
    EnvironmentValue folderVariable_;
};

// Whether translations use the machine's dictionaries (MeCab, EDICT) unless
// their options say: yes, unless QN_STANDIN_INSTALLED_DICTIONARIES is "0".
bool InstalledDictionariesByDefault();
constexpr const char* kInstalledDictionariesVariable = "QN_STANDIN_INSTALLED_DICTIONARIES";
// The folder of the shipped dictionaries: $QN_STANDIN_DICTIONARIES, else
// "dictionaries" beside the library, else the one it was built from.
std::filesystem::path DictionaryFolder();
// "builtin://NAME" is a shipped dictionary, "file:///PATH" a file; anything
// else is taken as a path.
std::filesystem::path DictionaryPath(std::u16string_view name);
// A dictionary by name, loaded once per file version and shared; null, with
// `error` telling why, when it cannot be read.
std::shared_ptr<const Dictionary> LoadNamedDictionary(std::u16string_view name,
                                                      DictionaryFileError* error = nullptr);
// The kind of a dictionary name by its extension (".SD", ".TD", ".UD"),
// letter case aside.
bool HasDictionaryExtension(std::u16string_view name, std::u16string_view extension);
