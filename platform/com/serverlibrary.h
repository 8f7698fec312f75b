#pragma once
// Calling a registration entry point (DllRegisterServer, DllUnregisterServer)
// of a server library by its path, as LoadLibrary and GetProcAddress did.

#include "platform/win/hresult.h"
#include "platform/win/wintypes.h"

#include <string>

struct ServerLibraryCall {
    enum Outcome { NotLoaded, NoEntry, Called };
    Outcome outcome = NotLoaded;
    // The entry's result, when it was called.
    HRESULT result = E_FAIL;
    // Why the library did not load or has no such entry.
    std::string error;
};

// Loads the library (the path as a file name of the system), calls `entry`
// and lets the library go again.
ServerLibraryCall CallServerLibraryEntry(const std::string& path, const char* entry);
