#pragma once
// Replaces several ranges of a store in a single edit, with the markers
// moved as if each range had been replaced on its own: a marker between the
// ranges keeps the text around it instead of collapsing onto the edit's
// start, so a partition's elements and the ranges of sentences stay where
// their text is, and the store's listeners hear of one edit instead of many.

#include <cstddef>
#include <string_view>
#include <vector>

class ChunkedArrayTextStore;

// [from, to) of the text as it is before the edit, and what takes its place.
struct RangeReplacement {
    size_t from;
    size_t to;
    std::u16string_view text;
};

// `replacements` rise and do not overlap (one may start where the one
// before ends; equal empty ones put their texts at one place in order).
void ReplaceAtEach(ChunkedArrayTextStore& store, const std::vector<RangeReplacement>& replacements);

// One unit before each of `offsets` (rising; equal ones put several units
// at one place), in the text as it is before the edit.
void InsertAtEach(ChunkedArrayTextStore& store, const std::vector<size_t>& offsets, char16_t unit);
