#pragma once
// What a text store tells markers and owners about one replacement of text.

#include "platform/led/editpart.h"

#include <cstddef>
#include <span>

struct UpdateInfo {
    size_t from = 0;                // first replaced position
    size_t to = 0;                  // end of the replaced range (from == to: an insertion)
    const char16_t* text = nullptr; // the text put in its place
    size_t length = 0;              // its length in UTF-16 units
    // For an edit made in parts (ChunkedArrayTextStore::ReplaceInParts):
    // the parts, which `text` holds with the unchanged text between them.
    std::span<const EditPart> parts;
};
