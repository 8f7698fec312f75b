#pragma once
// A slice of a stored text copied into a store with the separators between
// its sentences put in on the way. A long document has a separator every
// few dozen units, so the copy walks the slice in wide steps and lets each
// sentence's last step run on into room the next separator and sentence
// write over, instead of copying each sentence exactly.

#include <cstddef>
#include <cstdint>
#include <span>

// Copies from[0, count) to `to` with a NUL at each offset separators[k] -
// base of the copy (rising, each below count + separators.size()) and the
// text's units in order around them; a NUL of the text becomes U+FFFD, as
// it would pass for a separator. `from` and `to` do not overlap. Returns
// the end of the copy.
char16_t* CopyPuttingSeparators(const char16_t* from, size_t count,
                                std::span<const uint32_t> separators, size_t base, char16_t* to);
