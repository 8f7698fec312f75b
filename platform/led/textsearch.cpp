// Searching and word breaks of ChunkedArrayTextStore.

#include "platform/led/chunkedarraytextstore.h"

#include "platform/led/charclass.h"

#include <algorithm>

bool ChunkedArrayTextStore::IsWordBoundary(size_t position) const {
    if (position == 0 || position >= GetLength()) {
        return true;
    }
    CharClass before = ClassifyChar(fText.CharAt(position - 1));
    CharClass after = ClassifyChar(fText.CharAt(position));
    return before != after || !IsWordClass(after);
}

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
    if (found == kBadIndex && parameters.wrapSearch && searchFrom > 0) {
        found = scan(0, std::min(searchFrom - 1, lastStart));
    }
    return found;
}

void ChunkedArrayTextStore::FindWordBreaks(size_t afterPosition, size_t* wordStartResult,
                                           size_t* wordEndResult, bool* wordReal) const {
    const size_t length = GetLength();
    if (length == 0) {
        *wordStartResult = *wordEndResult = 0;
        *wordReal = false;
        return;
    }
    size_t p = afterPosition < length ? afterPosition : length - 1;
    CharClass kind = ClassifyChar(fText.CharAt(p));
    size_t start = p;
    while (start > 0 && ClassifyChar(fText.CharAt(start - 1)) == kind) {
        --start;
    }
    size_t end = p + 1;
    while (end < length && ClassifyChar(fText.CharAt(end)) == kind) {
        ++end;
    }
    *wordStartResult = start;
    *wordEndResult = end;
    *wordReal = IsWordClass(kind);
}
