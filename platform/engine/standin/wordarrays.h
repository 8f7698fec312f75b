#pragma once
// Alignment records to and from the ten arrays of
// IFancyTranslationSink::WriteSentence (dictionary IDs and word lengths per
// record; start, length, part of speech and record per source word and per
// target word).

#include "platform/engine/standin/translator.h"

#include "platform/com/comvariant.h"

#include <array>

using WordArrayVariants = std::array<VARIANT*, 10>;

HRESULT PutWordArrays(const std::vector<AlignedWord>& words, const WordArrayVariants& out);
// E_INVALIDARG when the arrays are not of one length per group.
HRESULT GetWordArrays(const WordArrayVariants& in, std::vector<AlignedWord>& words);

// The ten arrays of one sentence after another, made each time only when a
// sentence has more elements than the last ones had room for. Callers of
// WriteSentence copy what they keep of its in-parameters, so the arrays
// serve again once it returned.
class WordArrays {
public:
    HRESULT Put(const std::vector<AlignedWord>& words);
    const std::array<ComVariant, 10>& arrays() const { return arrays_; }

private:
    // The elements of array `i`, `count` long.
    ULONG* place(size_t i, size_t count);

    std::array<ComVariant, 10> arrays_;
    std::array<size_t, 10> room_{};
};
