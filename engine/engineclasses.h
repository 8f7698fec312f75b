#pragma once
// How engine access creates the engine's outside classes: by CLSID (the
// locator; in-process, handler, local or remote server) and by ProgID (the
// preferences object). A program installs the source its COM layer gives;
// without one every creation fails as an unregistered class would.

#include "platform/com/unknown.h"

#include <string_view>

class EngineClassSource {
public:
    virtual ~EngineClassSource() = default;
    virtual HRESULT CreateInstance(REFCLSID clsid, REFIID iid, void** object) = 0;
    virtual HRESULT ClassIdFromProgId(std::u16string_view progId, CLSID* clsid) = 0;
};

// The source every later creation uses; null for none. Not owned.
void SetEngineClassSource(EngineClassSource* source);

HRESULT CreateEngineClassInstance(REFCLSID clsid, REFIID iid, void** object);
HRESULT EngineClassIdFromProgId(std::u16string_view progId, CLSID* clsid);
