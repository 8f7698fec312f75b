#pragma once
// The selection of a document window as the layouts, the view and the
// document exchange it: which side, from which sentence, where in it, over
// how many sentences.

#include <cstdint>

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
