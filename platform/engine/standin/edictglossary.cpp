/*
 * Looks words up in both directions without copying the file: its bytes stay in place and a key is
 * an offset and a length into them. The first look-up loads the text and sorts the keys of the
 * direction asked for. Each look-up then binary-searches that index, goes back from a key to its
 * line, parses the line again and collects translations by rank. Results that hold something are
 * kept in a table. Once flags guard the loading and indexing, and a lock guards the table, since
 * threads share one object; text() must have run before text_ is used.
 */
#include "platform/engine/standin/edictglossary.h"

#include "platform/win/codepage.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

// The file stays in EUC-JP: its structure (blanks, brackets, slashes, the
// English glosses) is ASCII, which no EUC-JP character contains, so keys are
// compared as bytes and only look-up words and results are converted.

namespace {

// Debian's file is 19 MB.
constexpr size_t kFileLimit = 64 * 1024 * 1024;
constexpr size_t kMostAlternatives = 8;
constexpr size_t kLongestEnglishKey = 40;
constexpr std::string_view kCommonMarker = "(P)";
// The first line describes the file; it starts with an ideographic blank.
constexpr std::string_view kDescriptionStart = "\xA1\xA1";
constexpr UINT kEucJp = 51932;

// The tags that make a sense a poor first choice.
constexpr std::string_view kRareTags[] = {"arch", "obs", "rare", "X",
                                          "vulg", "sl",  "obsc", "derog"};

struct Line {
    std::string_view headword;
    std::string_view reading;
    // Between the first and the last '/'.
    std::string_view glosses;
};

// For "本 [ほん] /(n) (1) book/volume/(P)/" this gives headword 本, reading ほん and glosses "(n) (1)
// book/volume/(P)", without the outer slashes. A line needs a headword, a blank and then two
// slashes; otherwise the result is nullopt and the callers pass over the line.
std::optional<Line> parseLine(std::string_view line) {
    size_t blank = line.find(' ');
    size_t firstSlash = line.find('/');
    size_t lastSlash = line.rfind('/');
    if (blank == 0 || blank == std::string_view::npos || firstSlash == std::string_view::npos ||
        lastSlash <= firstSlash || firstSlash < blank)
        return std::nullopt;
    Line parsed{line.substr(0, blank), {}, line.substr(firstSlash + 1, lastSlash - firstSlash - 1)};
    size_t open = line.find('[', blank);
    size_t close = line.find(']', blank);
    // Brackets count only before the first slash, as a gloss may hold some of its own. npos fails
    // the same test, so a line without a reading leaves it empty.
    if (open < firstSlash && close < firstSlash && open < close)
        parsed.reading = line.substr(open + 1, close - open - 1);
    return parsed;
}

// One gloss with its leading "(tags)" and "{field}" taken off.
struct Gloss {
    std::string_view text;
    // The sense number a "(2)" tag starts, 0 when none.
    int sense = 0;
    // Only the first group that is not a number, such as "v5r,vt". Later groups can still set
    // rare.
    std::string_view tags;
    bool rare = false;
};

bool isDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Compares whole items between commas: "n,arch" matches on its second item, while a longer tag
// that merely starts with "arch" does not.
bool hasRareTag(std::string_view tags) {
    size_t pos = 0;
    while (pos <= tags.size()) {
        size_t comma = std::min(tags.find(',', pos), tags.size());
        auto tag = tags.substr(pos, comma - pos);
        for (auto rare : kRareTags)
            if (tag == rare)
                return true;
        pos = comma + 1;
    }
    return false;
}

// Takes groups off the left until something else begins: "(n) (1) book" leaves text "book", tags
// "n" and sense 1. Groups in braces are dropped. An opening mark without its close ends the loop
// and stays in the text.
Gloss splitGloss(std::string_view raw) {
    Gloss gloss;
    while (!raw.empty() && (raw.front() == '(' || raw.front() == '{' || raw.front() == ' ')) {
        if (raw.front() == ' ') {
            raw.remove_prefix(1);
            continue;
        }
        size_t close = raw.find(raw.front() == '(' ? ')' : '}');
        if (close == std::string_view::npos)
            break;
        auto tag = raw.substr(1, close - 1);
        if (isDigits(tag)) {
            // A later number replaces an earlier one, and the cap at 1000 keeps a long run of
            // digits from overflowing the int.
            gloss.sense = 0;
            for (char c : tag)
                gloss.sense = std::min(gloss.sense * 10 + (c - '0'), 1000);
        } else if (raw.front() == '(') {
            if (gloss.tags.empty())
                gloss.tags = tag;
            gloss.rare = gloss.rare || hasRareTag(tag);
        }
        raw.remove_prefix(close + 1);
    }
    // A note in parentheses at the end: "root (of a plant)".
    if (raw.ends_with(')')) {
        size_t open = raw.rfind(" (");
        if (open != std::string_view::npos && open > 0)
            raw = raw.substr(0, open);
    }
    gloss.text = raw;
    return gloss;
}

// Only the first tag decides, so "n,vs" is a noun although "vs" alone would give a verb. Without
// tags the answer is Unknown.
PartOfSpeech posOfTags(std::string_view tags) {
    auto first = tags.substr(0, std::min(tags.find(','), tags.size()));
    if (first == "n" || first.starts_with("n-") || first == "pn")
        return PartOfSpeech::Noun;
    if (first.starts_with("v"))
        return PartOfSpeech::Verb;
    if (first.starts_with("adj"))
        return PartOfSpeech::Adjective;
    if (first.starts_with("adv"))
        return PartOfSpeech::Adverb;
    if (first == "conj")
        return PartOfSpeech::Conjunction;
    if (first == "prt" || first.starts_with("aux") || first == "int")
        return PartOfSpeech::MiscOther;
    return PartOfSpeech::Unknown;
}

// Calls visit(gloss, sense, positionInSense) for each gloss of a line.
template <class Visit> void forEachGloss(std::string_view glosses, Visit visit) {
    // Both count from 0, and a gloss without a number stays in the sense before it: "(1)
    // book/volume/(2) main" is visited as (0, 0), (0, 1) and (1, 0).
    int sense = 0;
    int position = 0;
    size_t pos = 0;
    while (pos < glosses.size()) {
        size_t slash = std::min(glosses.find('/', pos), glosses.size());
        auto raw = glosses.substr(pos, slash - pos);
        pos = slash + 1;
        // These pieces stand between slashes as glosses do, but must not use up a position, since
        // indexEnglish builds ranks from it.
        if (raw == kCommonMarker || raw.starts_with("EntL"))
            continue;
        Gloss gloss = splitGloss(raw);
        if (gloss.sense > 0 && gloss.sense - 1 != sense) {
            sense = gloss.sense - 1;
            position = 0;
        }
        if (!gloss.text.empty())
            visit(gloss, sense, position++);
    }
}

// Calls visit(line) for each entry line of the file.
template <class Visit> void forEachLine(std::string_view text, Visit visit) {
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = std::min(text.find('\n', pos), text.size());
        auto line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!line.starts_with(kDescriptionStart))
            if (auto parsed = parseLine(line))
                visit(*parsed);
        pos = end + 1;
    }
}

// The glosses come without their last slash, so a marker in last place is found by ends_with; the
// search finds one that has more pieces after it.
bool isCommon(std::string_view glosses) {
    return glosses.ends_with(kCommonMarker) || glosses.find("/(P)/") != std::string_view::npos;
}

std::string_view withoutPrefix(std::string_view text, std::string_view prefix) {
    return text.starts_with(prefix) ? text.substr(prefix.size()) : text;
}

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A gloss of several words fails on its blank, so the English index holds single words only.
// Hyphens and apostrophes pass inside a word but not at its ends.
bool isEnglishWord(std::string_view word) {
    if (word.empty() || word.size() > kLongestEnglishKey || !isLetter(word.front()) ||
        !isLetter(word.back()))
        return false;
    return std::all_of(word.begin(), word.end(),
                       [](char c) { return isLetter(c) || c == '-' || c == '\''; });
}

// EUC-JP katakana are the two-byte characters of row 5 (lead byte 0xA5),
// with the prolonged sound mark 0xA1BC among them.
bool isKatakana(std::string_view word) {
    if (word.empty() || word.size() % 2 != 0)
        return false;
    for (size_t i = 0; i < word.size(); i += 2) {
        auto lead = static_cast<unsigned char>(word[i]);
        auto trail = static_cast<unsigned char>(word[i + 1]);
        if (lead != 0xA5 && !(lead == 0xA1 && trail == 0xBC))
            return false;
    }
    return true;
}

unsigned char fold(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// The first eight bytes, folded for English, as a number that orders as
// the bytes do: most comparisons end there.
uint64_t prefixOf(std::string_view key, bool folded) {
    // Short keys are filled up with zero bytes: "Ab" folded gives 0x6162000000000000, which sorts
    // before "abc". This order must agree with compareBytes, because sortKeys looks at the bytes
    // only when two prefixes are equal.
    uint64_t prefix = 0;
    for (size_t i = 0; i < 8; ++i) {
        unsigned char c = i < key.size() ? static_cast<unsigned char>(key[i]) : 0;
        prefix = (prefix << 8) | (folded ? fold(c) : c);
    }
    return prefix;
}

// Compares as unsigned, since bytes from 0x80 up would sort before ASCII where char is signed. A
// key that is the start of a longer one comes first.
int compareBytes(std::string_view a, std::string_view b, bool folded) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (folded) {
            x = fold(x);
            y = fold(y);
        }
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// Saturates, because a rank that wrapped round would turn a poor match into a good one.
uint16_t clampRank(size_t rank) {
    return uint16_t(std::min<size_t>(rank, 0xFFFF));
}

std::u16string decode(std::string_view bytes) {
    if (bytes.empty())
        return {};
    std::u16string text(bytes.size(), u'\0');
    int units = MultiByteToWideChar(kEucJp, 0, bytes.data(), int(bytes.size()), text.data(),
                                    int(text.size()));
    text.resize(size_t(std::max(units, 0)));
    return text;
}

// Empty when the word has a character EUC-JP lacks.
std::string encode(std::u16string_view word) {
    if (word.empty())
        return {};
    // The longest EUC-JP character takes three bytes, so this is room enough for each UTF-16 unit.
    std::string bytes(word.size() * 3, '\0');
    BOOL lossy = FALSE;
    int count = WideCharToMultiByte(kEucJp, 0, word.data(), int(word.size()), bytes.data(),
                                    int(bytes.size()), nullptr, &lossy);
    if (count <= 0 || lossy)
        return {};
    bytes.resize(size_t(count));
    return bytes;
}

} // namespace

EdictGlossary::EdictGlossary(std::filesystem::path file) : file_(std::move(file)) {}

std::string_view EdictGlossary::text() const {
    // Only the first caller opens the file. When Open gives nothing, text_ stays empty, error_
    // keeps the reason and later calls do not try again.
    std::call_once(loaded_, [this] {
        mapped_ = MappedDictionaryFile::Open(file_, kFileLimit, error_);
        if (mapped_)
            text_ = mapped_->bytes();
    });
    return text_;
}

std::string_view EdictGlossary::lineOf(const Key& key) const {
    size_t start = text_.rfind('\n', key.start);
    start = start == std::string_view::npos ? 0 : start + 1;
    size_t end = std::min(text_.find('\n', key.start), text_.size());
    return text_.substr(start, end - start);
}

DictionaryFileError EdictGlossary::error() const {
    // Forces the load, so this call may itself be the one that opens the file.
    text();
    return error_;
}

std::string_view EdictGlossary::keyText(const Key& key) const {
    return text_.substr(key.start, key.length);
}

void EdictGlossary::sortKeys(std::vector<Key>& keys, bool folded) const {
    // Equal words are ordered by rank and then by place in the file, which puts the best first and
    // makes the order the same in every run.
    std::sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
        if (a.prefix != b.prefix)
            return a.prefix < b.prefix;
        int order = compareBytes(keyText(a), keyText(b), folded);
        return order != 0 ? order < 0 : a.rank != b.rank ? a.rank < b.rank : a.start < b.start;
    });
}

std::vector<EdictGlossary::Key> EdictGlossary::indexJapanese() const {
    std::vector<Key> keys;
    std::string_view all = text();
    keys.reserve(2 * size_t(std::count(all.begin(), all.end(), '\n')));
    auto key = [&](std::string_view part, size_t rank) {
        // The part must be a view into the mapped text, since the distance from its start is what
        // gets stored. kFileLimit, 64 MB, is far below what 32 bits can hold.
        return Key{prefixOf(part, false), uint32_t(part.data() - all.data()), uint16_t(part.size()),
                   clampRank(rank)};
    };
    forEachLine(all, [&](const Line& line) {
        // Headwords rank 0 when common and 10 otherwise, readings 20 and 30, so a match on a
        // headword goes before any match on a reading.
        size_t common = isCommon(line.glosses) ? 0 : 10;
        keys.push_back(key(line.headword, common));
        if (!line.reading.empty() && line.reading != line.headword)
            keys.push_back(key(line.reading, 20 + common));
    });
    sortKeys(keys, false);
    return keys;
}

std::vector<EdictGlossary::Key> EdictGlossary::indexEnglish() const {
    std::vector<Key> keys;
    std::string_view all = text();
    keys.reserve(2 * size_t(std::count(all.begin(), all.end(), '\n')));
    forEachLine(all, [&](const Line& line) {
        // Common words, first senses and short headwords first; loanwords
        // in katakana after native words.
        size_t base = (isCommon(line.glosses) ? 0 : 1000) +
                      std::min<size_t>(line.headword.size(), 9) +
                      (isKatakana(line.headword) ? 10 : 0);
        forEachGloss(line.glosses, [&](const Gloss& gloss, int sense, int position) {
            auto word = gloss.text;
            // Each prefix is tried on what the ones before it left: "to eat" becomes "eat". The
            // result is still a view into the file, as the offset below needs.
            for (auto prefix : {"to ", "a ", "an ", "the "})
                word = withoutPrefix(word, prefix);
            if (!isEnglishWord(word))
                return;
            // A sense weighs 100 and a position 10, both capped at 9; a rare tag adds 500, and
            // base adds 1000 for an uncommon word. With 本, two bytes long and marked common, the
            // first gloss "book" ranks 2 and the second, "volume", 12; its third sense would start
            // at 202.
            size_t rank = base + size_t(std::min(sense, 9)) * 100 +
                          size_t(std::min(position, 9)) * 10 + (gloss.rare ? 500 : 0);
            keys.push_back({prefixOf(word, true), uint32_t(word.data() - all.data()),
                            uint16_t(word.size()), clampRank(rank)});
        });
    });
    sortKeys(keys, true);
    return keys;
}

const std::vector<EdictGlossary::Key>& EdictGlossary::keys(Direction direction) const {
    // Each direction has its own flag and index, so a process that looks up one way does not pay
    // for sorting the other.
    int which = direction == Direction::JapaneseToEnglish ? 0 : 1;
    std::call_once(indexed_[which],
                   [&] { keys_[which] = which == 0 ? indexJapanese() : indexEnglish(); });
    return keys_[which];
}

// The keys equal to `word`, or starting with it for `prefix`.
std::pair<size_t, size_t> EdictGlossary::range(Direction direction, std::string_view word,
                                               bool prefix) const {
    const auto& all = keys(direction);
    bool folded = direction == Direction::EnglishToJapanese;
    // Cutting keys to the length of the word keeps them in order, so the same binary search serves
    // prefixes: "boo", "book" and "boot" cut to three bytes all equal "boo".
    auto cut = [&](const Key& key) {
        auto text = keyText(key);
        return prefix ? text.substr(0, word.size()) : text;
    };
    auto first = std::partition_point(all.begin(), all.end(), [&](const Key& key) {
        return compareBytes(cut(key), word, folded) < 0;
    });
    auto last = std::partition_point(first, all.end(), [&](const Key& key) {
        return compareBytes(cut(key), word, folded) == 0;
    });
    return {size_t(first - all.begin()), size_t(last - all.begin())};
}

std::vector<DictionaryEntry> EdictGlossary::entriesFor(Direction direction,
                                                       std::u16string_view word) const {
    bool english = direction == Direction::EnglishToJapanese;
    std::string key = encode(word);
    if (key.empty())
        return {};
    auto [first, last] = range(direction, key, false);
    std::vector<Key> matches(keys(direction).begin() + long(first),
                             keys(direction).begin() + long(last));
    std::stable_sort(matches.begin(), matches.end(),
                     [](const Key& a, const Key& b) { return a.rank < b.rank; });
    std::vector<DictionaryEntry> entries;
    auto add = [&](std::string_view translation, PartOfSpeech pos) {
        if (entries.size() >= kMostAlternatives)
            return;
        std::u16string decoded = decode(translation);
        for (const auto& entry : entries)
            if (entry.translation == decoded)
                return;
        entries.push_back({std::u16string(word), std::move(decoded), pos});
    };
    // A line can match more than once, as when two of its glosses are the same English word. The
    // address of its first byte identifies it.
    std::vector<const char*> seen;
    for (const Key& match : matches) {
        std::string_view text = lineOf(match);
        if (std::find(seen.begin(), seen.end(), text.data()) != seen.end())
            continue;
        seen.push_back(text.data());
        auto line = parseLine(text);
        if (!line)
            continue;
        PartOfSpeech pos = PartOfSpeech::Unknown;
        bool first = true;
        forEachGloss(line->glosses, [&](const Gloss& gloss, int, int) {
            // The first gloss gives the part of speech for the whole line: in "(v1,vt) to eat/to
            // live on" both glosses count as verbs and lose their "to ".
            if (first)
                pos = posOfTags(gloss.tags);
            first = false;
            if (!english)
                add(pos == PartOfSpeech::Verb ? withoutPrefix(gloss.text, "to ") : gloss.text, pos);
        });
        // For English the translation is the headword; the walk over the glosses has only served
        // to find the part of speech.
        if (english)
            add(line->headword, pos);
    }
    return entries;
}

const std::vector<DictionaryEntry>& EdictGlossary::Find(Direction direction,
                                                        std::u16string_view word) const {
    static const std::vector<DictionaryEntry> none;
    if (word.empty() || text().empty())
        return none;
    int which = direction == Direction::JapaneseToEnglish ? 0 : 1;
    std::u16string key(word);
    // Folding lets "Book" and "book" share one table entry, whose results carry the lower-case
    // word.
    if (direction == Direction::EnglishToJapanese)
        for (char16_t& c : key)
            if (c >= u'A' && c <= u'Z')
                c = char16_t(c - u'A' + u'a');
    {
        // The lock is not held during the search, so two threads may work out the same word;
        // try_emplace then keeps the first result. References handed out stay valid, as
        // unordered_map does not move its elements when it grows and nothing here erases them.
        std::lock_guard guard(memoLock_);
        auto found = memo_[which].find(key);
        if (found != memo_[which].end())
            return found->second;
    }
    auto entries = entriesFor(direction, key);
    // Misses are not stored: unknown words do not make the table grow, but each is searched for
    // again.
    if (entries.empty())
        return none;
    std::lock_guard guard(memoLock_);
    return memo_[which].try_emplace(key, std::move(entries)).first->second;
}

std::vector<std::u16string> EdictGlossary::WordsStartingWith(Direction direction,
                                                             std::u16string_view prefix,
                                                             size_t limit) const {
    std::vector<std::u16string> words;
    std::string key = encode(prefix);
    if (text().empty() || key.empty())
        return words;
    bool folded = direction == Direction::EnglishToJapanese;
    const auto& all = keys(direction);
    auto [first, last] = range(direction, key, true);
    std::string_view previous;
    for (size_t i = first; i < last && words.size() < limit; ++i) {
        auto found = keyText(all[i]);
        // Equal keys are neighbours in the index, so comparing with the last one kept drops
        // repeats. For English this ignores case, and the spelling with the best rank is the one
        // returned.
        if (!words.empty() && compareBytes(previous, found, folded) == 0)
            continue;
        previous = found;
        words.push_back(decode(found));
    }
    return words;
}

std::shared_ptr<const EdictGlossary> InstalledEdict() {
    static const std::shared_ptr<const EdictGlossary> installed =
        []() -> std::shared_ptr<const EdictGlossary> {
        const char* named = std::getenv("QN_STANDIN_EDICT");
        // Decided once per process, so a later change of the variable has no effect. A variable
        // that is set but empty gives null and does not fall back to Debian's path.
        std::filesystem::path file = named ? named : "/usr/share/edict/edict";
        std::error_code error;
        if (file.empty() || !std::filesystem::is_regular_file(file, error))
            return nullptr;
        return std::make_shared<const EdictGlossary>(file);
    }();
    return installed;
}
