#pragma once
// What the editor tells a user whose file could not be opened or saved, in
// words and in the UI language (8-bit texts): a file that is missing, one
// that may not be read or written, a full disk, a file that is damaged or is
// no workspace at all.

#include "platform/win/wintypes.h"

#include <string>

std::string FileNotFoundText();
// `saving`: the file or its folder may not be written; else it may not be read.
std::string PermissionDeniedText(bool saving);
std::string DiskFullText();
std::string NotAWorkspaceText();
std::string WorkspaceDamagedText();
// A file another editor holds open (its lock is in the way).
std::string FileHeldElsewhereText(bool saving);

// The words for a failed structured-storage call; empty for a failure that
// has none, which the caller reports its own way.
std::string StorageErrorText(HRESULT failure, bool saving);
