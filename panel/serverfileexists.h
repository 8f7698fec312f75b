#pragma once
// Whether an applet is installed: the program (or library) that serves its
// ProgID is registered and its file exists.

#include <string>

// The file of the ProgID's class: its LocalServer32 program (quoted or not,
// arguments and switches aside), else its InprocServer32 library. False
// when the ProgID names no class, the class no server, or the file is missing.
bool ServerFileExists(const std::u16string& progId, std::u16string& path);
