#pragma once
// One of several replacements an edit stands for.

#include <cstddef>

// [from, to) of the text before the edit, replaced by `length` units.
struct EditPart {
    size_t from;
    size_t to;
    size_t length;
};
