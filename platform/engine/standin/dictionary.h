#pragma once
// One dictionary of the stand-in: a text file of lines
//
//   source <TAB> translation <TAB> part of speech
//
// in UTF-8, '#' starting a comment line. Several lines for one source word
// are its alternatives, the first being the translation the engine uses.
// Source words match without regard to ASCII letter case.

#include "platform/engine/standin/dictionaryfile.h"
#include "platform/engine/standin/partofspeech.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct DictionaryEntry {
    std::u16string source;
    std::u16string translation;
    PartOfSpeech pos = PartOfSpeech::Unknown;
};

class Dictionary {
public:
    // Null, with `error` telling why, when the file cannot be read or holds
    // a line that is not an entry.
    static std::shared_ptr<const Dictionary> Load(const std::filesystem::path& file,
                                                  DictionaryFileError* error = nullptr);
    // From text in the file format, for the same checks.
    static std::optional<Dictionary> Parse(std::string_view text);

    // The alternatives of `word`, empty when it is not in the dictionary.
    const std::vector<DictionaryEntry>& Find(std::u16string_view word) const;
    // The lengths of the source words in code units, longest first, for
    // longest-match segmentation.
    const std::vector<size_t>& SourceLengths() const { return lengths_; }
    size_t size() const { return entries_.size(); }
    // Every entry, words in no particular order.
    template <class Visit> void ForEach(Visit visit) const {
        for (const auto& [key, alternatives] : entries_)
            for (const DictionaryEntry& entry : alternatives)
                visit(entry);
    }

private:
    std::unordered_map<std::u16string, std::vector<DictionaryEntry>> entries_;
    std::vector<size_t> lengths_;
};

// ASCII letters folded to lower case; other characters kept.
std::u16string FoldCase(std::u16string_view text);
