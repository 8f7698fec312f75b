#pragma once
// Registration of a server's classes under HKEY_CLASSES_ROOT, as the
// servers' registry scripts wrote it:
//
//   <ProgID>.1                CLSID = {clsid}
//   <ProgID>                  CLSID = {clsid}, CurVer = <ProgID>.1
//   CLSID\{clsid}             ProgID, VersionIndependentProgID, Programmable,
//                             LocalServer32 = the program's path, quoted, or
//                             InprocServer32 = the library's path with the
//                             value ThreadingModel; the value AppID; TypeLib
//   AppID\{appid}             the program's name; AppID\<program file> AppID = {appid}
//   TypeLib\{libid}\<major>.<minor>   the library's name, 0\win32 = its path
//
// each key with the class's description as its default text. Registering
// replaces the keys with everything under them; unregistering removes them
// (the key CLSID itself stays). Results are HRESULTs.

#include "platform/com/guid.h"

#include <string>

struct ServerClass {
    CLSID clsid = GUID_NULL;
    std::u16string description;
    // The version-independent ProgID ("QnStarter.VeskInterfaces"); the
    // versioned one adds ".1". Empty: the class has none.
    std::u16string progId;
    GUID typeLibrary = GUID_NULL;
    GUID appId = GUID_NULL;
    // Of in-process servers.
    std::u16string threadingModel = u"Apartment";
};

HRESULT RegisterLocalServerClass(const ServerClass& serverClass, const std::u16string& programPath);
HRESULT RegisterInprocServerClass(const ServerClass& serverClass,
                                  const std::u16string& libraryPath);
HRESULT UnregisterServerClass(const ServerClass& serverClass);

HRESULT RegisterAppId(const GUID& appId, const std::u16string& name,
                      const std::u16string& programFileName);
HRESULT UnregisterAppId(const GUID& appId, const std::u16string& programFileName);

HRESULT RegisterTypeLibrary(const GUID& libraryId, WORD major, WORD minor,
                            const std::u16string& name, const std::u16string& path);
HRESULT UnregisterTypeLibrary(const GUID& libraryId, WORD major, WORD minor);

// CLSID\{clsid}, the class's key.
std::u16string ClassKeyName(REFCLSID clsid);
