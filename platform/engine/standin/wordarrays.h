#pragma once
// Alignment records to and from the ten arrays of
// IFancyTranslationSink::WriteSentence (dictionary IDs and word lengths per
// record; start, length, part of speech and record per source word and per
// target word).

#include "platform/engine/standin/translator.h"

#include "platform/com/variant.h"

#include <array>

using WordArrayVariants = std::array<VARIANT*, 10>;

HRESULT PutWordArrays(const std::vector<AlignedWord>& words, const WordArrayVariants& out);
// E_INVALIDARG when the arrays are not of one length per group.
HRESULT GetWordArrays(const WordArrayVariants& in, std::vector<AlignedWord>& words);
