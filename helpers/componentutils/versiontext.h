#pragma once
// The text of a version's four numbers (major, minor, revision, build) as
// version records and version information keep it: "1, 2, 3, 4".

#include "platform/win/wintypes.h"

#include <array>
#include <string>
#include <string_view>

using VersionNumbers = std::array<ULONG, 4>;

// Each number as a signed 32-bit decimal, a comma and a blank between them.
std::u16string VersionText(const VersionNumbers& numbers);

// The numbers at the start of `text`, read as "%d, %d, %d, %d" reads them:
// a comma right behind each of the first three numbers, any blanks (or
// none) behind a comma. Reading stops at the first character that does not
// fit; the numbers before it are stored, the rest left as they are. The
// count read.
int ReadVersionNumbers(std::u16string_view text, VersionNumbers& numbers);
