#pragma once
// Word records to and from the ten arrays of
// IFancyTranslationSink::WriteSentence, in its parameter order: per record
// its DictID and DictWordLen; per source word its Start, Length,
// PartOfSpeech and WhichSharedWordEntry; the same four per target word.
// Failures are thrown as HResultException.

#include "framework/wordalignmentrecord.h"
#include "framework/wordrecordcolumns.h"
#include "platform/com/comvariant.h"

#include <array>
#include <vector>

using WordRecordVariants = std::array<VARIANT*, kWordRecordArrayCount>;
using ConstWordRecordVariants = std::array<const VARIANT*, kWordRecordArrayCount>;

// Ten arrays owned together, for the calls that fill or read them.
struct WordRecordArrays {
    std::array<ComVariant, kWordRecordArrayCount> arrays;

    WordRecordVariants Out();
    ConstWordRecordVariants In() const;
};

// Fills the out parameters (taken as uninitialised) with one-dimensional
// VT_ARRAY | VT_UI4 arrays from 0, possibly empty; on failure they stay untouched.
void WordRecordsToVariants(const std::vector<WordAlignmentRecord>& records,
                           const WordRecordVariants& arrays);
// Each VARIANT must hold a one-dimensional array (by reference too); its
// elements are read as 32-bit values whatever their declared type, and the
// arrays of one group must be of one byte size (E_INVALIDARG otherwise).
std::vector<WordAlignmentRecord> WordRecordsFromVariants(const ConstWordRecordVariants& arrays);
// The same arrays, checked alike, copied as they are into `columns`, whose
// room is reused; arrays refused leave it as it was.
void WordRecordColumnsFromVariants(const ConstWordRecordVariants& arrays,
                                   WordRecordColumns& columns);
