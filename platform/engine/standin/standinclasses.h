#pragma once
// The classes the stand-in serves by CLSID, and its creation entry point.

#include "platform/com/unknown.h"

#include <string_view>

inline constexpr CLSID CLSID_StandInPreferences =
    MakeGuid("{6B1D2A51-3C7E-4F0B-9A44-2E7C51D0B8A1}");
inline constexpr CLSID CLSID_StandInOptions = MakeGuid("{6B1D2A52-3C7E-4F0B-9A44-2E7C51D0B8A1}");

// A new object of one of the stand-in's creatable classes (the engine
// locator, the preferences object), asked for `iid`.
// CLASS_E_CLASSNOTAVAILABLE for other classes.
HRESULT CreateStandInObject(REFCLSID clsid, REFIID iid, void** object);
// The CLSID of a ProgID the stand-in serves; CO_E_CLASSSTRING for others.
HRESULT StandInClassIdFromProgId(std::u16string_view progId, CLSID* clsid);
