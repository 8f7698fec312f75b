#pragma once
// Puts one unit before each of several offsets in a single edit of a store,
// with the markers moved as if each unit had been inserted on its own: a
// marker inside the range keeps the text around it instead of collapsing
// onto the edit's start, so a partition's elements stay on their lines.

#include <cstddef>
#include <vector>

class ChunkedArrayTextStore;

// `offsets` rise (equal ones put several units at one place) and lie in the
// text as it is before the edit.
void InsertAtEach(ChunkedArrayTextStore& store, const std::vector<size_t>& offsets, char16_t unit);
