/*
 * Finds the text length of each sentence on both sides in one of two ways. From the database
 * alone, it collects a side's NUL offsets in one walk, then steps through sentences and offsets
 * together, ending each length at the first NUL or at the marker's end. Given the separators, it
 * subtracts neighbouring offsets and reads no text, which is right only while the sentences still
 * lie at those offsets. Both ways fill fLengths, the translation at 0 and the source at 1.
 */
#include "editor/document/sentencetextlengths.h"

#include "editor/document/findnul.h"
#include "editor/document/sentencedatabase.h"

#include <algorithm>

namespace {

// Where the store's NULs lie, in order: one separates each sentence from
// the next.
std::vector<size_t> NulsOf(const ChunkedArrayTextStore& store) {
    std::vector<size_t> nuls;
    size_t at = 0;
    store.VisitText(0, store.GetLength(), [&](const char16_t* units, size_t count) {
        for (size_t done = 0;;) {
            // FindNul gives the number of units it was passed when there is no NUL, so the sum
            // then equals count.
            const size_t nul = done + FindNul(units + done, count - done);
            if (nul == count)
                break;
            nuls.push_back(at + nul);
            done = nul + 1;
        }
        at += count;
        return true;
    });
    return nuls;
}

// One side's lengths from its separators: every sentence but the last ends
// at one.
std::vector<size_t> LengthsAt(SentenceDatabase& database, bool source,
                              std::span<const uint32_t> separators) {
    std::vector<size_t> lengths(separators.size() + 1);
    size_t start = database.GetSentence(0).GetMarker(source).GetStart();
    for (size_t i = 0; i < separators.size(); ++i) {
        // For "abc", a separator and "defg", the separator at 3 gives the length 3 and the next
        // start 4.
        lengths[i] = separators[i] > start ? separators[i] - start : 0;
        start = size_t(separators[i]) + 1;
    }
    size_t end = 0;
    database.GetSentence(int32_t(separators.size())).GetMarker(source).GetRange(&start, &end);
    end = std::min(end, database.GetTextStore(source).GetLength());
    lengths.back() = end > start ? end - start : 0;
    return lengths;
}

} // namespace

SentenceTextLengths::SentenceTextLengths(SentenceDatabase& database) {
    const size_t count = size_t(database.GetSentenceCount());
    for (bool source : {false, true}) {
        const ChunkedArrayTextStore& store = database.GetTextStore(source);
        const std::vector<size_t> nuls = NulsOf(store);
        std::vector<size_t>& lengths = fLengths[source];
        lengths.resize(count);
        // Sentences lie in text order: each search starts where the last one ended.
        auto from = nuls.begin();
        size_t lastStart = 0;
        for (size_t i = 0; i < count; ++i) {
            size_t start = 0;
            size_t end = 0;
            database.GetSentence(int32_t(i)).GetMarker(source).GetRange(&start, &end);
            end = std::min(end, store.GetLength());
            // A start that goes back could lie before NULs already skipped, so the search begins
            // again.
            if (start < lastStart)
                from = nuls.begin();
            lastStart = start;
            while (from != nuls.end() && *from < start)
                ++from;
            // For a range from 4 to 8, a NUL at 6 gives the length 2; without one it is 4.
            const size_t stop = from != nuls.end() ? std::min(*from, end) : end;
            lengths[i] = start < stop ? stop - start : 0;
        }
    }
}

SentenceTextLengths::SentenceTextLengths(SentenceDatabase& database,
                                         std::span<const uint32_t> srcSeparators,
                                         std::span<const uint32_t> trgSeparators)
    : fLengths{LengthsAt(database, false, trgSeparators),
               LengthsAt(database, true, srcSeparators)} {}
