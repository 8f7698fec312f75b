#pragma once
// Whether a record's ranges lie within the texts they point into.

#include "framework/wordalignmentrecord.h"

#include <cstddef>

// Every source range within `srcLength` units and every target range within
// `trgLength` (start + length at most the length).
bool RecordLiesWithin(const WordAlignmentRecord& record, size_t srcLength, size_t trgLength);
