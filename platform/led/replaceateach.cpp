#include "platform/led/replaceateach.h"

#include "platform/led/chunkedarraytextstore.h"
#include "platform/led/marker.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>

void ReplaceAtEach(ChunkedArrayTextStore& store,
                   const std::vector<RangeReplacement>& replacements) {
    if (replacements.empty()) {
        return;
    }
    const size_t first = replacements.front().from;
    const size_t last = replacements.back().to;
    // How far positions after each replacement move, counting those before it.
    std::vector<int64_t> shiftBefore;
    shiftBefore.reserve(replacements.size());
    size_t length = 0;
    int64_t shift = 0;
    size_t previousEnd = first;
    for (const RangeReplacement& r : replacements) {
        if (r.from > r.to || r.from < previousEnd) {
            throw std::invalid_argument("ReplaceAtEach: ranges out of order");
        }
        shiftBefore.push_back(shift);
        shift += int64_t(r.text.size()) - int64_t(r.to - r.from);
        length += r.text.size() + (r.from - previousEnd);
        previousEnd = r.to;
    }
    const std::u16string old = store.GetText(first, last);
    std::u16string pieces;
    pieces.reserve(length);
    size_t taken = first;
    for (const RangeReplacement& r : replacements) {
        pieces.append(old, taken - first, r.from - taken);
        pieces.append(r.text);
        taken = r.to;
    }
    // The one edit would move every position in (first, last] to `first`;
    // each goes where the replacements one by one would take it instead.
    MarkerPositions positions;
    if (first < last) {
        auto moved = [&](size_t position) {
            const auto at =
                std::lower_bound(replacements.begin(), replacements.end(), position,
                                 [](const RangeReplacement& r, size_t p) { return r.to < p; });
            if (at == replacements.end()) {
                return size_t(int64_t(position) + shift);
            }
            const int64_t before = shiftBefore[size_t(at - replacements.begin())];
            return size_t(int64_t(std::min(position, at->from)) + before);
        };
        auto inside = [&](size_t position) { return position > first && position <= last; };
        std::vector<Marker*> near;
        store.CollectAllMarkersInRange(first, last + 1, near);
        for (const Marker* marker : near) {
            size_t start = 0;
            size_t end = 0;
            marker->GetRange(&start, &end);
            if (inside(start) || inside(end)) {
                positions.push_back({marker->GetHandle(), moved(start), moved(end)});
            }
        }
    }
    store.Replace(first, last, pieces.data(), pieces.size(), &positions, nullptr, nullptr);
}

void InsertAtEach(ChunkedArrayTextStore& store, const std::vector<size_t>& offsets, char16_t unit) {
    std::vector<RangeReplacement> insertions;
    insertions.reserve(offsets.size());
    for (size_t offset : offsets) {
        insertions.push_back({offset, offset, std::u16string_view(&unit, 1)});
    }
    ReplaceAtEach(store, insertions);
}
