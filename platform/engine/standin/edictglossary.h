#pragma once
// Glosses from an EDICT file, the Japanese-English dictionary that
// Debian's `edict` package installs (EUC-JP, one headword a line:
// "本 [ほん] /(n) (1) book/volume/.../(P)/"). The file is read and indexed
// when a look-up first needs it, once per process: Japanese words (headwords
// and readings) to their English glosses, and English words to the Japanese
// headwords they gloss.

#include "platform/engine/standin/dictionary.h"
#include "platform/engine/standin/dictionaryfile.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class EdictGlossary {
public:
    enum class Direction { JapaneseToEnglish, EnglishToJapanese };

    explicit EdictGlossary(std::filesystem::path file);

    // The alternatives for `word`, the likeliest first (common words, first
    // senses, short headwords); empty when the file has none or cannot be
    // read. English words match without regard to letter case.
    const std::vector<DictionaryEntry>& Find(Direction direction, std::u16string_view word) const;
    // The distinct source words starting with `prefix`, at most `limit`.
    std::vector<std::u16string> WordsStartingWith(Direction direction, std::u16string_view prefix,
                                                  size_t limit) const;
    // Why the file could not be read, once a look-up has tried.
    DictionaryFileError error() const;

private:
    // A source word in the file and the line it leads to; `prefix` is the
    // word's first bytes as a number, for fast sorting.
    struct Key {
        uint64_t prefix;
        uint32_t start;
        uint16_t length;
        uint16_t rank;
    };

    std::string_view text() const;
    std::string_view lineOf(const Key& key) const;
    const std::vector<Key>& keys(Direction direction) const;
    std::vector<Key> indexJapanese() const;
    std::vector<Key> indexEnglish() const;
    void sortKeys(std::vector<Key>& keys, bool folded) const;
    std::string_view keyText(const Key& key) const;
    std::pair<size_t, size_t> range(Direction direction, std::string_view word, bool prefix) const;
    std::vector<DictionaryEntry> entriesFor(Direction direction, std::u16string_view word) const;

    std::filesystem::path file_;
    mutable std::once_flag loaded_;
    mutable std::unique_ptr<MappedDictionaryFile> mapped_;
    // The file's bytes, EUC-JP.
    mutable std::string_view text_;
    mutable DictionaryFileError error_ = DictionaryFileError::None;
    mutable std::once_flag indexed_[2];
    mutable std::vector<Key> keys_[2];
    mutable std::mutex memoLock_;
    mutable std::unordered_map<std::u16string, std::vector<DictionaryEntry>> memo_[2];
};

// The machine's EDICT file, $QN_STANDIN_EDICT or else Debian's; null when
// there is none. Shared by every translation of the process.
std::shared_ptr<const EdictGlossary> InstalledEdict();
