#pragma once
// The names by which pages declare their character set, and the Windows
// code page of each.

#include "platform/win/wintypes.h"

#include <string>

// The name is looked up lower-cased (ASCII letters only); 0 when unknown.
bool CharsetNameToCodePage(const std::string& name, UINT& codePage);
// The name written into pages for a code page: "utf-8" for 65001, else the
// first of its names in byte order. False, and `name` untouched, for a code
// page without a name.
bool CodePageToCharsetName(UINT codePage, std::u16string& name);
