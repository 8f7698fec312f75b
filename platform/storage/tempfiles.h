#pragma once
// The hidden files that saving writes beside a file before renaming them
// over it: ".<name>.<8 hex digits>", where a name too long for that keeps
// its start and a hash of the whole, so that the temporary name stays within
// the folder's limit. Ones left behind by a save that was interrupted are
// recognised by that name and removed; a save still running holds a lock on
// its file and is left alone.

#include <filesystem>
#include <string>

// The part of the temporary names of `name` before the random digits.
std::string TempFilePrefix(const std::string& name, size_t nameMax);

// A new temporary name beside `target`.
std::filesystem::path NewTempFilePath(const std::filesystem::path& target);

// Removes the temporary files of `target` that no save holds.
void RemoveStaleTempFiles(const std::filesystem::path& target);
