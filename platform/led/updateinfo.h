#pragma once
// What a text store tells markers and owners about one replacement of text.

#include <cstddef>

struct UpdateInfo {
    size_t from = 0;                // first replaced position
    size_t to = 0;                  // end of the replaced range (from == to: an insertion)
    const char16_t* text = nullptr; // the text put in its place
    size_t length = 0;              // its length in UTF-16 units
};
