#pragma once
// The classes the stand-in serves by CLSID: the engine locator (without a
// ProgID), the preferences object and the dictionary browser under the
// ProgIDs its descriptions name, and the options object, the class its
// saved state belongs to.

#include "platform/com/classregistration.h"
#include "platform/com/unknown.h"

#include <vector>

inline constexpr CLSID CLSID_StandInPreferences =
    MakeGuid("{6B1D2A51-3C7E-4F0B-9A44-2E7C51D0B8A1}");
inline constexpr CLSID CLSID_StandInOptions = MakeGuid("{6B1D2A52-3C7E-4F0B-9A44-2E7C51D0B8A1}");
inline constexpr CLSID CLSID_StandInDictionaryBrowser =
    MakeGuid("{6B1D2A53-3C7E-4F0B-9A44-2E7C51D0B8A1}");

// The registration records of the classes.
const std::vector<ServerClass>& StandInServerClasses();

// A new object of one of the classes, asked for `iid`;
// CLASS_E_CLASSNOTAVAILABLE for other classes.
HRESULT CreateStandInObject(REFCLSID clsid, REFIID iid, void** object);
