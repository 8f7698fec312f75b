#include "editor/document/sentencetextlengths.h"

#include "editor/document/findnul.h"
#include "editor/document/sentencedatabase.h"

#include <algorithm>
#include <future>

namespace {

// Where the store's NULs lie, in order: one separates each sentence from
// the next.
std::vector<size_t> NulsOf(const ChunkedArrayTextStore& store) {
    std::vector<size_t> nuls;
    size_t at = 0;
    store.VisitText(0, store.GetLength(), [&](const char16_t* units, size_t count) {
        for (size_t done = 0;;) {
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

// One side's lengths. Sentences lie in text order: each search for a NUL
// starts where the last one ended.
std::vector<size_t> LengthsOf(SentenceDatabase& database, bool source) {
    const size_t count = size_t(database.GetSentenceCount());
    const ChunkedArrayTextStore& store = database.GetTextStore(source);
    const std::vector<size_t> nuls = NulsOf(store);
    std::vector<size_t> lengths(count);
    auto from = nuls.begin();
    size_t lastStart = 0;
    auto lengthOf = [&](size_t start, size_t end) {
        end = std::min(end, store.GetLength());
        if (start < lastStart)
            from = nuls.begin();
        lastStart = start;
        while (from != nuls.end() && *from < start)
            ++from;
        const size_t stop = from != nuls.end() ? std::min(*from, end) : end;
        return start < stop ? stop - start : 0;
    };
    auto markerOf = [&](size_t i) -> const Marker* {
        return &database.GetSentence(int32_t(i)).GetMarker(source);
    };
    // The sentences' ranges come from one pass over the store's markers,
    // which is a tenth of asking each marker for its own; from a sentence
    // whose marker comes out of order on, each is asked.
    size_t found = 0;
    store.VisitMarkersInOrder([&](const Marker* marker, MarkerRange range) {
        if (found < count && marker == markerOf(found))
            lengths[found++] = lengthOf(range.start, range.end);
    });
    for (size_t i = found; i < count; ++i) {
        size_t start = 0;
        size_t end = 0;
        markerOf(i)->GetRange(&start, &end);
        lengths[i] = lengthOf(start, end);
    }
    return lengths;
}

// One side's lengths from its separators: every sentence but the last ends
// at one.
std::vector<size_t> LengthsAt(SentenceDatabase& database, bool source,
                              std::span<const uint32_t> separators) {
    std::vector<size_t> lengths(separators.size() + 1);
    size_t start = database.GetSentence(0).GetMarker(source).GetStart();
    for (size_t i = 0; i < separators.size(); ++i) {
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
    // Each side reads its own text and markers alone, so the two are found
    // side by side.
    auto source = std::async(std::launch::async, [&] { return LengthsOf(database, true); });
    fLengths[false] = LengthsOf(database, false);
    fLengths[true] = source.get();
}

SentenceTextLengths::SentenceTextLengths(SentenceDatabase& database,
                                         std::span<const uint32_t> srcSeparators,
                                         std::span<const uint32_t> trgSeparators)
    : fLengths{LengthsAt(database, false, trgSeparators),
               LengthsAt(database, true, srcSeparators)} {}
