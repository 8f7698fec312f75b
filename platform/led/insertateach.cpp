#include "platform/led/insertateach.h"

#include "platform/led/chunkedarraytextstore.h"
#include "platform/led/marker.h"

#include <algorithm>
#include <string>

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
        pieces.append(text, taken - first, offset - taken);
        pieces.push_back(unit);
        taken = offset;
    }
    // The one edit would move every position in (first, last] to `first`;
    // each goes past the units put before it instead.
    MarkerPositions positions;
    if (first < last) {
        auto moved = [&](size_t position) {
            return position + size_t(std::lower_bound(offsets.begin(), offsets.end(), position) -
                                     offsets.begin());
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
