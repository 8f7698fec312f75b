/*
 * Turns dictionary text into a lookup table keyed by case-folded source words. Load reads a
 * size-limited file and gives its text to Parse, which either accepts every line or refuses the
 * whole text. Find folds its word the same way as Parse folds the keys, so the two must keep using
 * the same function.
 */
#include "platform/engine/standin/dictionary.h"

#include "platform/engine/standin/utf8.h"

#include <algorithm>
#include <functional>

namespace {

// User dictionaries are text files of entries; anything larger is not one.
constexpr size_t kFileLimit = 32 * 1024 * 1024;

} // namespace

// Works on single code units and never changes the length, so the lengths Parse collects from
// unfolded words also fit the keys.
std::u16string FoldCase(std::u16string_view text) {
    std::u16string folded(text);
    for (char16_t& c : folded)
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
    return folded;
}

std::optional<Dictionary> Dictionary::Parse(std::string_view text) {
    Dictionary dictionary;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        std::string_view line = text.substr(pos, end == std::string_view::npos ? end : end - pos);
        pos = end == std::string_view::npos ? text.size() : end + 1;
        // Accepts CRLF files; otherwise the '\r' would become part of the part of speech name.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        size_t tab1 = line.find('\t');
        size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
        // Two tabs and a non-empty source are required, but the translation may be empty:
        // "the\t\tMiscOther" has tabs at 3 and 4 and is kept.
        if (tab2 == std::string_view::npos || tab1 == 0)
            return std::nullopt;
        DictionaryEntry entry;
        entry.source = Utf8ToUtf16(line.substr(0, tab1));
        entry.translation = Utf8ToUtf16(line.substr(tab1 + 1, tab2 - tab1 - 1));
        entry.pos = PartOfSpeechFromName(Utf8ToUtf16(line.substr(tab2 + 1)));
        // Each length is stored once, so "book" and "the" leave 4 and 3 after the sort.
        if (std::find(dictionary.lengths_.begin(), dictionary.lengths_.end(),
                      entry.source.size()) == dictionary.lengths_.end())
            dictionary.lengths_.push_back(entry.source.size());
        dictionary.entries_[FoldCase(entry.source)].push_back(std::move(entry));
    }
    std::sort(dictionary.lengths_.begin(), dictionary.lengths_.end(), std::greater<>());
    return dictionary;
}

std::shared_ptr<const Dictionary> Dictionary::Load(const std::filesystem::path& file,
                                                   DictionaryFileError* error) {
    DictionaryFileError failure = DictionaryFileError::None;
    std::shared_ptr<const Dictionary> loaded;
    if (auto text = ReadDictionaryFile(file, kFileLimit, failure)) {
        if (auto parsed = Parse(*text))
            loaded = std::make_shared<const Dictionary>(std::move(*parsed));
        else
            failure = DictionaryFileError::Malformed;
    }
    // Written on success too, as None, so a caller's old value does not linger.
    if (error)
        *error = failure;
    return loaded;
}

const std::vector<DictionaryEntry>& Dictionary::Find(std::u16string_view word) const {
    // A shared empty list lets a miss return a reference as well; a reference to a hit lives only
    // as long as the dictionary.
    static const std::vector<DictionaryEntry> none;
    auto found = entries_.find(FoldCase(word));
    return found == entries_.end() ? none : found->second;
}
