#pragma once
// The selection of a document window as the layouts, the view and the
// document exchange it: which side, from which sentence, where in it, over
// how many sentences.

#include <algorithm>
#include <cstdint>
#include <utility>

struct ViewSelection {
    // kind: 0 the source text, 1 the translation, 3 nothing selected.
    static constexpr int32_t kSource = 0;
    static constexpr int32_t kTranslation = 1;
    static constexpr int32_t kNone = 3;

    int32_t kind = kNone;
    // The first sentence touched.
    int32_t sentence = 0;
    // Offsets relative to the sentence's start on its side; -1 when the
    // selection spans whole sentences.
    int32_t from = -1;
    int32_t to = -1;
    // The sentences touched; 1 within one sentence.
    int32_t count = 1;

    bool operator==(const ViewSelection&) const = default;
};

// The indexes of the selected sentences that exist among `sentences`:
// [first, end); empty without a selection.
inline std::pair<int32_t, int32_t> SelectedSentenceRange(const ViewSelection& selection,
                                                         int32_t sentences) {
    if (selection.kind == ViewSelection::kNone)
        return {0, 0};
    const int64_t first = std::clamp<int64_t>(selection.sentence, 0, sentences);
    const int64_t end =
        std::clamp<int64_t>(int64_t(selection.sentence) + selection.count, first, sentences);
    return {int32_t(first), int32_t(end)};
}
