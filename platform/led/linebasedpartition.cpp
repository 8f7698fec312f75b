#include "platform/led/linebasedpartition.h"

#include "platform/led/chunkedarraytextstore.h"

#include <algorithm>
#include <vector>

void LineBasedPartition::AddLineStartsIn(size_t from, size_t to,
                                         std::vector<size_t>& starts) const {
    // A block at a time: a long line is not copied whole.
    constexpr size_t kBlock = 1 << 16;
    const ChunkedArrayTextStore& store = GetTextStore();
    for (size_t at = from; at < to; at += kBlock) {
        size_t count = std::min(kBlock, to - at);
        fBlock.resize(count);
        store.CopyOut(at, count, fBlock.data());
        for (size_t i = 0; i < count; ++i) {
            if (fBlock[i] == u'\n') {
                starts.push_back(at + i + 1);
            }
        }
    }
}

void LineBasedPartition::RebuildAllElements() {
    ChunkedArrayTextStore& store = GetTextStore();
    std::vector<size_t> starts{0};
    AddLineStartsIn(0, store.GetLength(), starts);
    ResetElements(starts);
}

void LineBasedPartition::UpdateElementAfterEdit(PartitionMarker* element, const UpdateInfo& edit) {
    size_t start = 0;
    size_t end = 0;
    element->GetRange(&start, &end);
    // An element left empty, or no longer ending its line, joins the next;
    // first, so that text replacing several lines lands in one element.
    while (element->GetNext() != nullptr &&
           (start == end || GetTextStore().GetCharAt(end - 1) != u'\n')) {
        Coalesce(element);
        element->GetRange(&start, &end);
    }
    // Line feeds typed or pasted into the element start new lines.
    const size_t from = std::max(start, edit.from);
    const size_t to = std::min(end, edit.from + edit.length);
    std::vector<size_t> starts;
    for (size_t p = from; p < to; ++p) {
        if (edit.text[p - edit.from] == u'\n' && p + 1 < end) {
            starts.push_back(p + 1);
        }
    }
    SplitAt(element, starts);
}
