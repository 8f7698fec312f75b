#pragma once
// Puts one unit before each of several offsets, or takes out the unit at
// each, in a single edit of a store, with the markers moved as if each unit
// had been inserted or removed on its own: a marker holding text inside the
// range keeps that text instead of collapsing onto the edit's start, so a
// partition's elements stay on their lines. (An empty one goes to the start.)

#include <cstddef>
#include <vector>

class ChunkedArrayTextStore;

// `offsets` rise (equal ones put several units at one place) and lie in the
// text as it is before the edit.
void InsertAtEach(ChunkedArrayTextStore& store, const std::vector<size_t>& offsets, char16_t unit);
// `offsets` rise strictly and lie in the text.
void RemoveAtEach(ChunkedArrayTextStore& store, const std::vector<size_t>& offsets);
