/*
 * Splits a page's characters into tags, end tags, comment marks, character references and words,
 * the longest match winning at each position. Input is read on demand into one buffer and
 * addressed by absolute position, with base_ the position of its first character and position_
 * that of the next item. Scan picks the rules by state: ordinary markup and comments, or the
 * inside of an atomic element, where only the matching end tag counts. Both rely on scanBody,
 * which finds every ">" that could end a tag and remembers long stretches, so that repeated scans
 * don't walk them again.
 */
#include "webproxy/markup/sgmlflexlexer.h"

#include "webproxy/markup/recycledblocks.h"
#include "webproxy/markup/token.h"

#include <algorithm>
#include <array>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr size_t kReadSize = 8192;
// Consumed input is dropped once this much lies before the next item (and
// it is at least half the input held), so that what is held stays a few
// reads long and is seldom moved or grown.
constexpr size_t kCompactAfter = 2 * kReadSize;
// Long scans remember what they find from this far on, every kMemoStride:
// a scan never walks much further than this over what an earlier one
// walked, and tags shorter than this (nearly all) remember nothing.
constexpr uint64_t kMemoFrom = 256;
constexpr uint64_t kMemoStride = 16;

// What B* can be in the middle of, as bits of the scanner's state.
enum : uint8_t {
    // Several bits can be set at once, as an apostrophe may be a lone character or open a string;
    // the scanner follows both readings together.
    Plain = 1,      // between items
    InDouble = 2,   // a double-quoted string
    InSingle = 4,   // a single-quoted string
    AfterDash = 8,  // "-" waiting for its second character
    InBracket = 16, // a bracket group
    InBracketDouble = 32,
    InBracketSingle = 64,
    kStates = 128,
};

// Character classes of the body items.
enum : uint8_t { CDouble, CSingle, CDash, CGreater, COpen, CClose, CLineFeed, COther, kClasses };

constexpr uint8_t classOfSevenBit(char16_t c) {
    switch (c) {
    case u'"':
        return CDouble;
    case u'\'':
        return CSingle;
    case u'-':
        return CDash;
    case u'>':
        return CGreater;
    case u'[':
        return COpen;
    case u']':
        return CClose;
    case u'\n':
        return CLineFeed;
    default:
        return COther;
    }
}

struct Classes {
    std::array<uint8_t, 128> of{};
    constexpr Classes() {
        for (char16_t c = 0; c < 128; ++c)
            of[c] = classOfSevenBit(c);
    }
};

constexpr Classes kSevenBitClasses;

uint8_t classOf(char16_t c) {
    return c < 128 ? kSevenBitClasses.of[c] : uint8_t(COther);
}

// Moves a single reading on by one character; 0 means that this reading fails. A line feed ends a
// quoted string that way, and a second "[" does so inside a bracket group.
constexpr uint8_t stepOne(uint8_t state, uint8_t cls) {
    switch (state) {
    case Plain:
        switch (cls) {
        case CDouble:
            return InDouble;
        case CSingle:
            return Plain | InSingle; // a lone apostrophe, or a quoted string
        case CDash:
            return AfterDash;
        case COpen:
            return InBracket;
        case CGreater: // ends the match; nothing goes on
        case CClose:
            return 0;
        default:
            return Plain;
        }
    case InDouble:
        return cls == CDouble ? Plain : cls == CLineFeed ? 0 : InDouble;
    case InSingle:
        return cls == CSingle ? Plain : cls == CLineFeed ? 0 : InSingle;
    // A dash needs an ordinary character after it: "a-b" goes on, while "--" and "->" stop the
    // match.
    case AfterDash:
        return cls == CDouble || cls == CDash || cls == CGreater || cls == COpen || cls == CClose
                   ? 0
                   : Plain;
    case InBracket:
        switch (cls) {
        case CDouble:
            return InBracketDouble;
        case CSingle:
            return InBracket | InBracketSingle;
        case COpen:
            return 0;
        case CClose:
            return Plain;
        default:
            return InBracket;
        }
    case InBracketDouble:
        return cls == CDouble ? InBracket : cls == CLineFeed ? 0 : InBracketDouble;
    case InBracketSingle:
        return cls == CSingle ? InBracket : cls == CLineFeed ? 0 : InBracketSingle;
    default:
        return 0;
    }
}

struct Transitions {
    // Each entry joins the next states of all bits in the set. Plain and InSingle together (5)
    // give 5 again on an apostrophe, and only InSingle (4) on ">", where the plain reading ends.
    std::array<std::array<uint8_t, kClasses>, kStates> next{};
    constexpr Transitions() {
        for (unsigned s = 0; s < kStates; ++s)
            for (uint8_t c = 0; c < kClasses; ++c)
                for (unsigned bit = 1; bit < kStates; bit <<= 1)
                    if (s & bit)
                        next[s][c] |= stepOne(uint8_t(bit), c);
    }
};

constexpr Transitions kTransitions;

// After "<", the characters "/" and ">" lead to rules of their own; the others refused here leave
// "<" a word.
bool isFirstTagCharacter(char16_t c) {
    return c != u'"' && c != u'-' && c != u'/' && c != u'>' && c != u'[' && c != u']';
}

bool isNameCharacter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u'.' || c == u'-';
}

// Where a run of text may stop: the first "<", "&" or line feed, or `n`.
size_t findRunStop(const char16_t* p, size_t n) {
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i less = _mm_set1_epi16(u'<');
    const __m128i ampersand = _mm_set1_epi16(u'&');
    const __m128i lineFeed = _mm_set1_epi16(u'\n');
    for (; i + 8 <= n; i += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i stops = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi16(units, less), _mm_cmpeq_epi16(units, ampersand)),
            _mm_cmpeq_epi16(units, lineFeed));
        // The mask has two bits for each 16-bit unit, so the lowest set bit is halved: a stop in
        // unit 3 sets bits 6 and 7, and 6 / 2 is 3.
        if (const int mask = _mm_movemask_epi8(stops))
            return i + size_t(__builtin_ctz(unsigned(mask))) / 2;
    }
#endif
    for (; i < n; ++i)
        if (p[i] == u'<' || p[i] == u'&' || p[i] == u'\n')
            break;
    return i;
}

uint64_t memoKey(uint64_t position, uint8_t state) {
    // A state is below kStates, 128, so it fits the low seven bits; compact shifts them away to
    // get the position back.
    return (position << 7) | state;
}

// The rule that wins at one position: the longest, then the earliest.
struct Choice {
    // Starts as the fallback, a word of one character, which any longer match or an earlier rule
    // of the same length replaces.
    int rule = 12;
    size_t length = 1;
    void consider(int candidateRule, size_t candidateLength) {
        if (candidateLength > length || (candidateLength == length && candidateRule < rule)) {
            rule = candidateRule;
            length = candidateLength;
        }
    }
};

} // namespace

SGMLFlexLexer::SGMLFlexLexer(const MarkupTags* scheme) : scheme_(scheme) {}

SGMLFlexLexer::~SGMLFlexLexer() {
    RecycledBlocks::Give(held_, heldRoom_ * sizeof(char16_t));
}

bool SGMLFlexLexer::fill(uint64_t absolute) {
    // `absolute` must not lie before base_, or the unsigned difference wraps. One read may bring
    // too little, so the loop goes on until the position is held or a read returns 0, which counts
    // as the end for good.
    while (absolute - base_ >= heldSize_) {
        if (inputEnded_)
            return false;
        if (heldRoom_ - heldSize_ < kReadSize) {
            // The first buffer has room for 32768 characters, and later ones at least double.
            // Growing moves the text, so a view of held_ taken before an ensure may dangle after
            // it.
            const size_t room = std::max({2 * heldRoom_, heldSize_ + kReadSize, 4 * kReadSize});
            auto* grown = static_cast<char16_t*>(RecycledBlocks::Take(room * sizeof(char16_t)));
            std::copy_n(held_, heldSize_, grown);
            RecycledBlocks::Give(held_, heldRoom_ * sizeof(char16_t));
            held_ = grown;
            heldRoom_ = room;
        }
        const size_t got = ReadInput(held_ + heldSize_, kReadSize);
        heldSize_ += got;
        if (got == 0)
            inputEnded_ = true;
    }
    return true;
}

bool SGMLFlexLexer::lineFeedAt(uint64_t absolute) {
    return ensure(absolute) && at(absolute) == u'\n';
}

void SGMLFlexLexer::compactIfDue() {
    const uint64_t consumed = position_ - base_;
    if (consumed >= kCompactAfter && consumed >= heldSize_ / 2)
        compact();
}

void SGMLFlexLexer::compact() {
    const size_t consumed = size_t(position_ - base_);
    // Moves the unread text to the front, which leaves absolute positions as they were but spoils
    // views handed out before. That is why it runs only at the start of a scan.
    std::copy(held_ + consumed, held_ + heldSize_, held_);
    heldSize_ -= consumed;
    base_ = position_;
    // Entries before the new base can't be met again. Nodes refer to each other by index, so they
    // are freed together, and only once no entry is left to point at them.
    std::erase_if(memo_, [&](const auto& entry) { return (entry.first >> 7) < base_; });
    if (memo_.empty())
        nodes_.clear();
}

int32_t SGMLFlexLexer::addNode(uint64_t x, int32_t next) {
    // A node stands for itself and the ends after it, with totals ready to read. With ends at 300
    // and 340, the node for 340 is made first; the one for 300 then has count 2 and lastX 340.
    Node node{x, next, 1, lineFeedAt(x + 1) ? 1u : 0u, x};
    if (next >= 0) {
        node.count += nodes_[size_t(next)].count;
        node.lfCount += nodes_[size_t(next)].lfCount;
        node.lastX = nodes_[size_t(next)].lastX;
    }
    nodes_.push_back(node);
    return int32_t(nodes_.size() - 1);
}

SGMLFlexLexer::Accepts SGMLFlexLexer::scanBody(uint64_t from) {
    // The result reads its ends from fresh_, which is filled below, so it holds only until the
    // next scanBody.
    Accepts result{fresh_};
    fresh_.clear();
    remembered_.clear();
    uint8_t state = Plain;
    uint64_t i = from;
    // Rounded up to a multiple of the stride in absolute terms, so that scans from different
    // starts check the same places: from 1000 the first is 1264, from 1010 it is 1280, which the
    // first scan also visits.
    uint64_t nextCheck = (from + kMemoFrom + kMemoStride - 1) / kMemoStride * kMemoStride;
    int32_t shared = -1;
    while (true) {
        // The common case: plain tag characters, up to what is held.
        if (state == Plain) {
            const uint64_t end = std::min(nextCheck, base_ + heldSize_);
            for (; i < end; ++i) {
                const uint8_t cls = classOf(at(i));
                if (cls != COther && cls != CLineFeed)
                    break;
            }
            if (i == end && i < nextCheck && ensure(i))
                continue; // more was read
        }
        if (i == nextCheck) {
            // The same position and state lead to the same ends, so the rest of the walk can be
            // taken from the earlier scan. A stored -1 is a valid answer too: no end follows.
            auto found = memo_.find(memoKey(i, state));
            if (found != memo_.end()) {
                shared = found->second;
                break;
            }
            remembered_.emplace_back(i, state);
            nextCheck += kMemoStride;
        }
        if (!ensure(i))
            break;
        const uint8_t cls = classOf(at(i));
        // Records the end but doesn't stop, as another reading may go on. In <a b='x>y'> the first
        // ">" counts if the apostrophe is a lone character, the second if it opened a string.
        if (cls == CGreater && (state & Plain))
            fresh_.push_back(i);
        state = kTransitions.next[state][cls];
        ++i;
        if (state == 0)
            break;
    }
    // What this scan found from each remembered point on, for later scans.
    int32_t next = shared;
    // Works from the last remembered point to the first, so that each list is built on the one
    // after it. Ends before the first point stay in fresh_ alone.
    size_t k = fresh_.size();
    for (auto it = remembered_.rbegin(); it != remembered_.rend(); ++it) {
        while (k > 0 && fresh_[k - 1] >= it->first)
            next = addNode(fresh_[--k], next);
        memo_[memoKey(it->first, it->second)] = next;
    }
    result.shared = shared;
    return result;
}

uint64_t SGMLFlexLexer::count(const Accepts& accepts) {
    return accepts.fresh.size() + (accepts.shared >= 0 ? nodes_[size_t(accepts.shared)].count : 0);
}

uint64_t SGMLFlexLexer::countWithLineFeeds(const Accepts& accepts) {
    // An end followed by a line feed counts twice, since a start tag may match with or without
    // that line feed.
    uint64_t total = count(accepts);
    for (uint64_t x : accepts.fresh)
        total += lineFeedAt(x + 1) ? 1 : 0;
    if (accepts.shared >= 0)
        total += nodes_[size_t(accepts.shared)].lfCount;
    return total;
}

uint64_t SGMLFlexLexer::lastX(const Accepts& accepts) const {
    // Needs at least one end, as fresh may be empty. Shared ends come after all fresh ones, so the
    // last is theirs when there are any.
    return accepts.shared >= 0 ? nodes_[size_t(accepts.shared)].lastX : accepts.fresh.back();
}

uint64_t SGMLFlexLexer::xAt(const Accepts& accepts, uint64_t i) const {
    if (i < accepts.fresh.size())
        return accepts.fresh[size_t(i)];
    int32_t node = accepts.shared;
    for (i -= accepts.fresh.size(); i > 0; --i)
        node = nodes_[size_t(node)].next;
    return nodes_[size_t(node)].x;
}

int SGMLFlexLexer::Scan(std::u16string_view& text) {
    compactIfDue();
    // The facts belong to the token returned before, whose text may just have been moved.
    lookedUp_ = nullptr;
    text = {};
    if (!ensure(position_))
        return 0;
    size_t length = 1;
    size_t consumed = 0;
    const int kind =
        state_ == Atomic ? scanAtomic(position_, length) : scanInitial(position_, length, consumed);
    text = held().substr(size_t(position_ - base_), length);
    position_ += consumed ? consumed : length;
    return kind;
}

std::u16string_view SGMLFlexLexer::ScanTextRun(size_t limit) {
    if (state_ != Initial)
        return {};
    compactIfDue();
    const size_t start = size_t(position_ - base_);
    // Looks only at text already held and never reads more; an empty result leaves the next item
    // to Scan.
    const size_t end = start + std::min(limit, heldSize_ - std::min(start, heldSize_));
    const char16_t* text = held_;
    size_t i = start;
    while ((i += findRunStop(text + i, end - i)) < end) {
        const char16_t c = text[i];
        // A line feed starts an end tag when "</" follows.
        if (c != u'\n' || i + 2 >= heldSize_ || (text[i + 1] == u'<' && text[i + 2] == u'/'))
            break;
        // The two characters after this line feed are known and aren't "</", so it belongs to the
        // text. With fewer than two held, the run stops before it and Scan decides.
        ++i;
    }
    position_ += i - start;
    return held().substr(start, i - start);
}

int SGMLFlexLexer::scanInitial(uint64_t p, size_t& length, size_t& consumed) {
    Choice choice;
    const char16_t c = at(p);
    if (c == u'<' && ensure(p + 1)) {
        const char16_t next = at(p + 1);
        if (isFirstTagCharacter(next)) {
            const Accepts body = scanBody(p + 2);
            if (count(body) > 0) {
                const uint64_t x = lastX(body);
                // A start tag takes in one line feed right after it.
                choice.consider(1, size_t(x + 1 - p) + (lineFeedAt(x + 1) ? 1 : 0));
            }
        } else if (next == u'>') {
            choice.consider(5, lineFeedAt(p + 2) ? 3 : 2);
        } else if (next == u'/') {
            const Accepts body = scanBody(p + 2);
            if (count(body) > 0)
                choice.consider(6, size_t(lastX(body) + 1 - p));
        }
        // Rule 1 can't have matched here, as the two dashes stop scanBody at once. "<!--" opens a
        // comment with 4 characters, but "<!-->" or "<!---->" is longer by rule 9 and comes out as
        // a whole tag.
        if (next == u'!' && ensure(p + 3) && at(p + 2) == u'-' && at(p + 3) == u'-') {
            choice.consider(7, 4);
            uint64_t i = p + 4;
            while (ensure(i) && at(i) == u'-')
                ++i;
            if (ensure(i) && at(i) == u'>')
                choice.consider(9, size_t(i + 1 - p));
        }
    } else if (c == u'\n') {
        if (ensure(p + 2) && at(p + 1) == u'<' && at(p + 2) == u'/') {
            const Accepts body = scanBody(p + 3);
            if (count(body) > 0)
                choice.consider(6, size_t(lastX(body) + 1 - p));
        }
    } else if (c == u'&') {
        uint64_t i = p + 1;
        if (ensure(i) && at(i) == u'#')
            ++i;
        uint64_t end = i;
        while (ensure(end) && isNameCharacter(at(end)))
            ++end;
        // Without a terminator, at the end of the input too, there is no reference and "&" becomes
        // a word. "&amp;" gives 5 characters; "&amp " matches 5 and keeps 4.
        if (end > i && ensure(end)) {
            const char16_t terminator = at(end);
            if (terminator == u';' || terminator == u'\n')
                choice.consider(10, size_t(end + 1 - p));
            else if (terminator == u' ')
                choice.consider(11, size_t(end + 1 - p));
        }
    } else if (c == u'-' && state_ == Comment) {
        if (ensure(p + 2) && at(p + 1) == u'-' && at(p + 2) == u'>')
            choice.consider(8, 3);
    }
    length = choice.length;
    switch (choice.rule) {
    case 1:
        return startTagAction(held().substr(size_t(p - base_), length));
    case 5:
    case 9:
        return Kind::MarkupTag;
    case 6:
        return Kind::MarkupEndTag;
    case 7:
        state_ = Comment;
        return Kind::CommentStart;
    case 8:
        state_ = Initial;
        return Kind::CommentEnd;
    case 10:
        return Kind::MarkupCharRef;
    case 11:
        consumed = length - 1; // the blank is given back
        length = consumed;
        return Kind::MarkupCharRef;
    default:
        return Kind::Word;
    }
}

int SGMLFlexLexer::startTagAction(std::u16string_view tag) {
    // A comment's content is not markup: no atomic element starts in it.
    if (!scheme_ || state_ == Comment)
        return Kind::MarkupTag;
    if (depth_ > 0 && scheme_->SameTag(tag, tracked_)) {
        ++depth_;
        state_ = Atomic;
        return Kind::MarkupTag;
    }
    // The tag is parsed once here, for its element and for its token.
    lookedUpFacts_ = scheme_->FactsOf(tag);
    // Tells which text the facts belong to; Scan clears it before the next token.
    lookedUp_ = tag.data();
    const TagProperties* properties = lookedUpFacts_.state == TagFacts::Unknown
                                          ? scheme_->FindTagProperties(tag)
                                          : lookedUpFacts_.properties;
    // Only an element treated as empty, whose tag is not itself empty, turns the lexer atomic.
    if (!properties || !properties->treatAsEmpty || scheme_->IsEmpty(tag))
        return Kind::MarkupTag;
    tracked_ = tag;
    depth_ = 1;
    state_ = Atomic;
    return Kind::MarkupTag;
}

void SGMLFlexLexer::nestingAction(std::u16string_view tag) {
    // The same tag goes one level deeper. A different atomic tag takes over the tracking: with one
    // element at depth 2, it is forgotten and the new one starts at depth 1.
    if (depth_ > 0 && scheme_->SameTag(tag, tracked_)) {
        ++depth_;
        return;
    }
    const TagProperties* properties = scheme_->FindTagProperties(tag);
    if (properties && properties->treatAsEmpty && !scheme_->IsEmpty(tag)) {
        tracked_ = tag;
        depth_ = 1;
    }
}

int SGMLFlexLexer::closingEndTag(uint64_t p, uint64_t bodyStart, size_t& length) {
    const Accepts body = scanBody(bodyStart);
    const uint64_t n = count(body);
    if (n == 0)
        return 0;
    const std::u16string_view longest =
        held().substr(size_t(p - base_), size_t(lastX(body) + 1 - p));
    if (!scheme_->MatchesEndTag(tracked_, longest))
        return 0; // every candidate is rejected
    // With depth 5 and 3 candidates, all are used up, depth 2 remains and no end tag is reported.
    if (depth_ > n) {
        depth_ -= n;
        return 0;
    }
    // Each candidate, longest first, takes one off the depth: the one that
    // reaches 0 is the end tag.
    const uint64_t x = xAt(body, n - depth_);
    depth_ = 0;
    tracked_.clear();
    state_ = Initial;
    length = size_t(x + 1 - p);
    return Kind::MarkupEndTag;
}

int SGMLFlexLexer::scanAtomic(uint64_t p, size_t& length) {
    length = 1;
    const char16_t c = at(p);
    if (c == u'<' && ensure(p + 1)) {
        const char16_t next = at(p + 1);
        if (isFirstTagCharacter(next)) {
            const Accepts body = scanBody(p + 2);
            if (const uint64_t candidates = countWithLineFeeds(body)) {
                // Every candidate shares the tag name, so each runs the same
                // action; all are rejected.
                const uint64_t x = lastX(body);
                // countWithLineFeeds has already looked past every end, so lineFeedAt reads
                // nothing new here and can't move the buffer under the view.
                const std::u16string tag(held().substr(
                    size_t(p - base_), size_t(x + 1 - p) + (lineFeedAt(x + 1) ? 1 : 0)));
                nestingAction(tag);
                // nestingAction counted one candidate; this adds the rest. <a x='>'> before a line
                // feed has two ends and three candidates, so a tracked depth of 1 becomes 4.
                if (depth_ > 0 && scheme_->SameTag(tag, tracked_))
                    depth_ += candidates - 1;
            }
        } else if (next == u'/') {
            if (const int kind = closingEndTag(p, p + 2, length))
                return kind;
        }
    } else if (c == u'\n' && ensure(p + 2) && at(p + 1) == u'<' && at(p + 2) == u'/') {
        if (const int kind = closingEndTag(p, p + 3, length))
            return kind;
    }
    length = 1;
    return Kind::Word;
}
