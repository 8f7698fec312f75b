/*
 * Turns a batch of rising replacements into one edit running from the start of the first range to
 * the end of the last. One pass checks the order and measures the new text, a second writes it,
 * copying what lies between the ranges from the old text. The store gets that text with the list
 * of parts, and is not changed before the checks have passed.
 */
#include "platform/led/replaceateach.h"

#include "platform/led/chunkedarraytextstore.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace {

// The one edit of `count` replacements, `at(k)` giving the k-th. Cheap per
// replacement: a scan puts a separator after every sentence of a batch.
template <class At> void ReplaceEach(ChunkedArrayTextStore& store, size_t count, At at) {
    if (count == 0) {
        return;
    }
    const size_t first = at(0).from;
    const size_t last = at(count - 1).to;
    std::vector<EditPart> parts;
    parts.reserve(count);
    size_t length = 0;
    size_t previousEnd = first;
    for (size_t k = 0; k < count; ++k) {
        const RangeReplacement r = at(k);
        if (r.from > r.to || r.from < previousEnd) {
            throw std::invalid_argument("ReplaceAtEach: ranges out of order");
        }
        parts.push_back({r.from, r.to, r.text.size()});
        // The kept gap before the range counts too: {0, 2, "xyz"} then {3, 5, "q"} gives 3, then 1
        // + (3 - 2), so 5.
        length += r.text.size() + (r.from - previousEnd);
        previousEnd = r.to;
    }
    // The old text first, then the new one, in one block.
    const size_t span = last - first;
    const auto buffer = std::make_unique_for_overwrite<char16_t[]>(span + length);
    const char16_t* const old = buffer.get();
    char16_t* const text = buffer.get() + span;
    store.CopyOut(first, span, buffer.get());
    char16_t* out = text;
    size_t taken = first;
    for (size_t k = 0; k < count; ++k) {
        const RangeReplacement r = at(k);
        out = std::copy_n(old + (taken - first), r.from - taken, out);
        out = std::copy_n(r.text.data(), r.text.size(), out);
        taken = r.to;
    }
    // No tail is left to copy, as the span ends with the last range.
    store.ReplaceInParts(first, last, text, length, parts);
}

} // namespace

void ReplaceAtEach(ChunkedArrayTextStore& store,
                   const std::vector<RangeReplacement>& replacements) {
    ReplaceEach(store, replacements.size(), [&](size_t k) { return replacements[k]; });
}

void InsertAtEach(ChunkedArrayTextStore& store, const std::vector<size_t>& offsets, char16_t unit) {
    ReplaceEach(store, offsets.size(), [&](size_t k) {
        return RangeReplacement{offsets[k], offsets[k], std::u16string_view(&unit, 1)};
    });
}
