#pragma once
// A named section of an ELF file (a program or shared library of this
// system), read through bounds-checked reads of the file: a file that is
// not ELF, is cut short or names offsets outside itself has no sections.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Reads `size` bytes at `offset`; false when the file has fewer.
using FileReader = std::function<bool(uint64_t offset, void* out, size_t size)>;

// The contents of the first section named `name`; nothing when there is
// none, or when it is longer than `mostBytes`.
std::optional<std::string> ReadElfSection(const FileReader& read, std::string_view name,
                                          size_t mostBytes);
