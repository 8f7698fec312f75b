#pragma once
// The version information of program and library files, through the Win32
// version functions. Our programs and libraries carry it in a section of
// their own, ".qnversion" (cmake/SuiteVersion.cmake writes it): lines of
// "<name>=<text>" in UTF-8, under one translation, Japanese in Unicode. A
// file without that section (or no ELF file at all) has no version
// information.
//
// GetFileVersionInfoW copies the information into the caller's block;
// VerQueryValueW finds in that block "\VarFileInfo\Translation" (language
// and code page, 16 bits each) and "\StringFileInfo\<language><code
// page>\<name>" (a NUL-terminated text, its length counting the NUL), the
// names compared without regard to case. There is no fixed-size record.

#include "platform/win/wintypes.h"

#include <string>
#include <string_view>

// The block's size; 0 when the file has no version information.
DWORD GetFileVersionInfoSizeW(LPCWSTR fileName, DWORD* handle);
BOOL GetFileVersionInfoW(LPCWSTR fileName, DWORD handle, DWORD size, void* data);
BOOL VerQueryValueW(const void* block, LPCWSTR subBlock, void** buffer, UINT* length);

// The block made from a section's text; empty when the text holds no entry.
std::string VersionBlockFromSection(std::string_view section);
