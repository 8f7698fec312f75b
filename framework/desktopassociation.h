#pragma once
// The desktop's side of a document type: a MIME type for the extension
// (shared-mime-info) and a .desktop entry that opens such files with the
// program, under XDG_DATA_HOME; with `makeDefault` the entry becomes the
// type's default application in XDG_CONFIG_HOME's mimeapps.list.

#include <string>

// "application/x-" and the ProgID in lower case, dots as dashes.
std::string DocumentMimeType(const std::string& progId);

void WriteDesktopAssociation(const std::string& progId, const std::string& displayName,
                             const std::string& extension, const std::string& programPath,
                             bool makeDefault);
