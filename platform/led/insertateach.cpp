/*
 * Both edits work alike: they copy the stretch from the first offset to the last into a new
 * string, with the units added or left out, and replace that stretch in one call. Each also passes
 * a function that maps old marker positions to new ones. Copying and mapping both rely on sorted
 * offsets.
 */
#include "platform/led/insertateach.h"

#include "platform/led/chunkedarraytextstore.h"
#include "platform/led/marker.h"

#include <algorithm>
#include <string>

namespace {

// Replaces [first, to) by `pieces`, each marker position in (first, to]
// going where `moved` takes it rather than onto `first`.
template <class Moved>
void ReplaceKeepingMarkers(ChunkedArrayTextStore& store, size_t first, size_t to,
                           const std::u16string& pieces, Moved moved) {
    MarkerPositions positions;
    // The range is empty when all offsets of an insertion are equal; no position can then lie
    // inside it.
    if (first < to) {
        auto inside = [&](size_t position) { return position > first && position <= to; };
        std::vector<Marker*> near;
        store.CollectAllMarkersInRange(first, to + 1, near);
        for (const Marker* marker : near) {
            size_t start = 0;
            size_t end = 0;
            marker->GetRange(&start, &end);
            // One end inside is enough to list a marker with both ends, so `moved` must also be
            // right before `first` and beyond `to`.
            if (inside(start) || inside(end)) {
                positions.push_back({marker->GetHandle(), moved(start), moved(end)});
            }
        }
    }
    store.Replace(first, to, pieces.data(), pieces.size(), &positions, nullptr, nullptr);
}

// How many of `offsets` lie before `position`.
size_t CountBefore(const std::vector<size_t>& offsets, size_t position) {
    // An offset equal to `position` is not counted, so a position where a unit is inserted stays
    // in front of that unit.
    return size_t(std::lower_bound(offsets.begin(), offsets.end(), position) - offsets.begin());
}

} // namespace

void InsertAtEach(ChunkedArrayTextStore& store, const std::vector<size_t>& offsets, char16_t unit) {
    if (offsets.empty()) {
        return;
    }
    const size_t first = offsets.front();
    const size_t last = offsets.back();
    const std::u16string text = store.GetText(first, last);
    std::u16string pieces;
    pieces.reserve(text.size() + offsets.size());
    size_t taken = first;
    for (size_t offset : offsets) {
        // Inserting '|' at {1, 6} in "abcdefghi" turns "bcdef" into "|bcdef|"; position 3 becomes
        // 4, and 6 becomes 7.
        pieces.append(text, taken - first, offset - taken);
        pieces.push_back(unit);
        taken = offset;
    }
    // Each position goes past the units put before it.
    ReplaceKeepingMarkers(store, first, last, pieces, [&](size_t position) {
        return position + CountBefore(offsets, position);
    });
}

void RemoveAtEach(ChunkedArrayTextStore& store, const std::vector<size_t>& offsets) {
    if (offsets.empty()) {
        return;
    }
    const size_t first = offsets.front();
    const size_t to = offsets.back() + 1;
    const std::u16string text = store.GetText(first, to);
    std::u16string pieces;
    pieces.reserve(text.size() - offsets.size());
    size_t taken = first;
    for (size_t offset : offsets) {
        // Removing at {1, 6} keeps "cdef" of "bcdefg"; positions 6 and 7 both become 5. A repeated
        // offset would make `offset - taken` wrap around.
        pieces.append(text, taken - first, offset - taken);
        taken = offset + 1;
    }
    // Each position comes back by the units taken out before it.
    ReplaceKeepingMarkers(store, first, to, pieces, [&](size_t position) {
        return position - CountBefore(offsets, position);
    });
}
