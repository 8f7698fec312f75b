#pragma once
// Files that this process holds open although they are no longer on the
// disk, or never were (O_TMPFILE): each still takes its space there.

#include <cstddef>
#include <filesystem>

// How many such files it holds on the file system of `folder`.
size_t HeldRemovedFiles(const std::filesystem::path& folder);
