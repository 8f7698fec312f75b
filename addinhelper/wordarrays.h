#pragma once
// The ten word arrays of IFancyTranslationSink::WriteSentence and the word
// alignment records they describe, both ways. Arrays are read by their
// element type (VT_I4, VT_UI4, VT_I2, or VT_VARIANT holding numbers, as
// scripts pass them), directly or by reference; they are written as
// VT_ARRAY | VT_UI4 from 0.

#include "framework/wordalignmentrecord.h"
#include "platform/com/variant.h"

#include <array>
#include <cstdint>
#include <vector>

struct SharedListEntry {
    uint32_t DictID = 0;
    uint32_t DictWordLen = 0;
};

struct WordListEntry {
    uint32_t Start = 0;
    uint32_t Length = 0;
    uint32_t PartOfSpeech = 0;
    uint32_t WhichSharedWordEntry = 0;
};

// The elements of one array; E_INVALIDARG (thrown as HResultException) for
// anything but a one-dimensional array of numbers.
std::vector<uint32_t> ReadWordArray(const VARIANT& array);

// Replaces `records` with the records of the arrays; E_INVALIDARG, with the
// records kept, when an array is malformed or the arrays of one group
// differ in length.
HRESULT ReadWordArraysToRecords(std::vector<WordAlignmentRecord>& records,
                                const std::array<const VARIANT*, 10>& arrays);

// Writes the ten arrays (each VARIANT cleared first); E_OUTOFMEMORY when an
// array cannot be made.
HRESULT WriteWordRecordsToArrays(const std::vector<WordAlignmentRecord>& records,
                                 const std::array<VARIANT*, 10>& arrays);

void FlattenWordRecordsToArrays(const std::vector<WordAlignmentRecord>& records,
                                std::vector<SharedListEntry>& shared,
                                std::vector<WordListEntry>& source,
                                std::vector<WordListEntry>& target);

// One record per shared entry, with the words that name it; a side whose
// words do not name an entry takes the part of speech of the record before.
std::vector<WordAlignmentRecord>
BuildWordAlignmentRecords(const std::vector<SharedListEntry>& shared,
                          const std::vector<WordListEntry>& source,
                          const std::vector<WordListEntry>& target);
