// Searching and word breaks of ChunkedArrayTextStore.

#include "platform/led/chunkedarraytextstore.h"

#include "platform/led/charclass.h"
#include "platform/led/wordbreaks.h"

#include <algorithm>

// Both ends of the text count as boundaries. Elsewhere the word or gap around the position must
// start there: in "hello world" 5 starts the gap [5, 6), while 7 lies inside [6, 11).
bool ChunkedArrayTextStore::IsWordBoundary(size_t position) const {
    if (position == 0 || position >= GetLength()) {
        return true;
    }
    size_t start = 0;
    size_t end = 0;
    bool real = false;
    FindWordBreaks(position, &start, &end, &real);
    return start == position;
}

// Without case sensitivity the pattern must come in already folded, as Find passes it; only the
// text is folded here.
bool ChunkedArrayTextStore::MatchesAt(const std::u16string& pattern, size_t position,
                                      bool caseSensitive) const {
    if (position + pattern.size() > GetLength()) {
        return false;
    }
    for (size_t i = 0; i < pattern.size(); ++i) {
        char16_t c = fText.CharAt(position + i);
        if (caseSensitive ? c != pattern[i] : FoldCase(c) != pattern[i]) {
            return false;
        }
    }
    return true;
}

size_t ChunkedArrayTextStore::Find(const SearchParameters& parameters, size_t searchFrom) const {
    const size_t length = GetLength();
    // An empty pattern has no first unit to scan for, and one longer than the text would make
    // lastStart wrap.
    if (parameters.matchString.empty() || parameters.matchString.size() > length) {
        return kBadIndex;
    }
    const bool caseSensitive = parameters.caseSensitiveSearch;
    std::u16string pattern = parameters.matchString;
    if (!caseSensitive) {
        for (char16_t& c : pattern) {
            c = FoldCase(c);
        }
    }
    const size_t lastStart = length - pattern.size();
    // In "cat catalog cat" the match at 4 is refused, because 7 is inside "catalog"; the one at 12
    // ends with the text and is accepted.
    auto accepts = [&](size_t p) {
        return MatchesAt(pattern, p, caseSensitive) &&
               (!parameters.wholeWordSearch ||
                (IsWordBoundary(p) && IsWordBoundary(p + pattern.size())));
    };
    // Scan the chunks for the first unit, then check the whole pattern there.
    auto scan = [&](size_t from, size_t last) {
        size_t found = kBadIndex;
        if (from > last) {
            return found;
        }
        fText.VisitChunks(from, [&](size_t start, const char16_t* data, size_t size) {
            // The first chunk visited may begin before `from`, so the loop starts inside it.
            // Returning false ends the visit.
            for (size_t i = from > start ? from - start : 0; i < size; ++i) {
                size_t p = start + i;
                if (p > last) {
                    return false;
                }
                char16_t c = caseSensitive ? data[i] : FoldCase(data[i]);
                if (c == pattern[0] && accepts(p)) {
                    found = p;
                    return false;
                }
            }
            return true;
        });
        return found;
    };
    size_t found = scan(searchFrom, lastStart);
    // The second scan stops just before searchFrom, so no start is tried twice. For "two" in "two
    // one" from 3, the first scan tries 3 and 4, the second finds 0. The test for 0 keeps the
    // subtraction from wrapping.
    if (found == kBadIndex && parameters.wrapSearch && searchFrom > 0) {
        found = scan(0, std::min(searchFrom - 1, lastStart));
    }
    return found;
}

void ChunkedArrayTextStore::FindWordBreaks(size_t afterPosition, size_t* wordStartResult,
                                           size_t* wordEndResult, bool* wordReal) const {
    // Words are looked for in a window around the position; a longer word
    // is cut at the window's edges.
    constexpr size_t kReach = 256;
    const size_t length = GetLength();
    // A position past the end is taken as the end. For p = 300 in a long text the window starts at
    // 44, the word is looked for at 256 in it, and the bounds are shifted back by 44.
    const size_t p = std::min(afterPosition, length);
    const size_t from = p > kReach ? p - kReach : 0;
    const size_t to = std::min(length, p + kReach);
    std::u16string window = GetText(from, to);
    WordBounds bounds = FindWordBounds(window, p - from);
    *wordStartResult = from + bounds.start;
    *wordEndResult = from + bounds.end;
    *wordReal = bounds.real;
}
