#include "platform/led/replaceateach.h"

#include "platform/led/chunkedarraytextstore.h"

#include <algorithm>
#include <stdexcept>
#include <string>

void ReplaceAtEach(ChunkedArrayTextStore& store,
                   const std::vector<RangeReplacement>& replacements) {
    if (replacements.empty()) {
        return;
    }
    const size_t first = replacements.front().from;
    const size_t last = replacements.back().to;
    std::vector<EditPart> parts;
    parts.reserve(replacements.size());
    size_t length = 0;
    size_t previousEnd = first;
    for (const RangeReplacement& r : replacements) {
        if (r.from > r.to || r.from < previousEnd) {
            throw std::invalid_argument("ReplaceAtEach: ranges out of order");
        }
        parts.push_back({r.from, r.to, r.text.size()});
        length += r.text.size() + (r.from - previousEnd);
        previousEnd = r.to;
    }
    const std::u16string old = store.GetText(first, last);
    // Written in place: a scan puts a separator after every sentence.
    std::u16string pieces(length, u'\0');
    char16_t* out = pieces.data();
    size_t taken = first;
    for (const RangeReplacement& r : replacements) {
        out = std::copy_n(old.data() + (taken - first), r.from - taken, out);
        out = std::copy_n(r.text.data(), r.text.size(), out);
        taken = r.to;
    }
    store.ReplaceInParts(first, last, pieces.data(), pieces.size(), parts);
}

void InsertAtEach(ChunkedArrayTextStore& store, const std::vector<size_t>& offsets, char16_t unit) {
    std::vector<RangeReplacement> insertions;
    insertions.reserve(offsets.size());
    for (size_t offset : offsets) {
        insertions.push_back({offset, offset, std::u16string_view(&unit, 1)});
    }
    ReplaceAtEach(store, insertions);
}
