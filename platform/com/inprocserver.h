#pragma once
// In-process servers: shared libraries loaded by path, kept loaded until
// CoFreeUnusedLibraries finds them unused.

#include "platform/com/guid.h"

#include <string>

// The class object of `clsid` from the library at `path`: CO_E_DLLNOTFOUND
// when it cannot be loaded, CO_E_ERRORINDLL when it has no DllGetClassObject.
HRESULT GetInprocClassObject(const std::u16string& path, REFCLSID clsid, REFIID riid,
                             void** object);
void FreeUnusedServerLibraries();
// Another export of the library at `path` (loaded as its classes are);
// null when it cannot be loaded or has no such export.
void* GetInprocServerExport(const std::u16string& path, const char* name);
// Loads the library at `path` ahead of its first use, from any thread, so
// that creating its first object does not wait for the loading.
void PreloadInprocServer(const std::u16string& path);

// The file of the library or program that holds `address`.
std::u16string ModulePathOf(const void* address);
