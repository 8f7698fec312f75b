#pragma once
// Registering a document type with the shell: the ProgID's keys under
// HKEY_CLASSES_ROOT (display name, icon, open command) and the extension,
// and on the desktop a MIME type for the extension and a .desktop entry
// that opens its files with the program (XDG_DATA_HOME, XDG_CONFIG_HOME).

#include <string>

// Mode 0: take the extension; 1: leave an extension of another program
// alone; 2: ask the user (alert 310) before taking it; 3: 0 when started
// with "RegServer", else 2. Failures to write are ignored.
void RegisterDocumentType(const std::string& progId, const std::string& displayName,
                          const std::string& extension, int iconId, int mode);
