#pragma once
// Finding the word record at a place of a sentence: the first record that
// has a range on the chosen side (source or translation) holding the offset
// (relative to the sentence's start on that side).

#include "framework/wordalignmentrecord.h"

#include <cstddef>

#include <vector>

using WordRecords = std::vector<WordAlignmentRecord>;

WordRecords::const_iterator FindWordRecordAtOffset(const WordRecords& records, size_t offset,
                                                   bool source);
// The same, and for a caret right after a word (nothing at the offset, an
// offset above 0) the word before it.
WordRecords::const_iterator FindWordRecordAtOrBefore(const WordRecords& records, size_t offset,
                                                     bool source);
// The first record with exactly one source range that starts at `offset`
// or later.
WordRecords::const_iterator FindSingleRangeRecordFrom(const WordRecords& records, size_t offset);
