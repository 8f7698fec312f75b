/*
 * Writes and deletes the registry keys through which COM finds a class, its AppID and its type
 * library. Both class registrations run through registerClass and differ in the name of the server
 * subkey and in the form of the path. Each function that touches the registry collects its results
 * in a Writes and carries on after a failure, so an error can leave part of the keys written or
 * deleted. Registering and unregistering must build key names the same way, or keys would be left
 * behind.
 */
#include "platform/com/classregistration.h"

#include "platform/com/classesroot.h"
#include "platform/com/localservercommand.h"
#include "platform/win/hresult.h"

#include <initializer_list>

namespace {

// The first failure of a series of registry writes, as an HRESULT.
class Writes {
public:
    // The registry call has already run when its result arrives here, so a failure stops nothing.
    // Results 0, 5, 2 keep 5.
    void operator+=(LONG result) {
        if (result != ERROR_SUCCESS && first_ == ERROR_SUCCESS)
            first_ = result;
    }
    // Win32 error 5 becomes 0x80070005.
    HRESULT result() const { return first_ == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(first_); }

private:
    LONG first_ = ERROR_SUCCESS;
};

// Registration and removal share this suffix: "A.B" is also kept under "A.B.1".
std::u16string versioned(const std::u16string& progId) {
    return progId + u".1";
}

HRESULT registerClass(const ServerClass& c, const std::u16string& serverKey,
                      const std::u16string& serverPath) {
    Writes writes;
    std::u16string clsid = GuidToString(c.clsid);
    std::u16string classKey = ClassKeyName(c.clsid);
    // Deleting the key first drops subkeys that an earlier registration left, such as
    // LocalServer32 of a class that is now in-process. It must come before the writes below
    // classKey.
    writes += ClassesRoot::DeleteTree(classKey);
    writes += ClassesRoot::WriteDefault(classKey, c.description);
    if (!c.progId.empty()) {
        // The two keys are siblings, so deleting the second tree leaves the first one intact.
        for (const std::u16string& key : {versioned(c.progId), c.progId}) {
            writes += ClassesRoot::DeleteTree(key);
            writes += ClassesRoot::WriteDefault(key, c.description);
            writes += ClassesRoot::WriteDefault(key + u"\\CLSID", clsid);
        }
        // Has to follow the loop, whose DeleteTree of the plain ProgID would take CurVer with it.
        writes += ClassesRoot::WriteDefault(c.progId + u"\\CurVer", versioned(c.progId));
        writes += ClassesRoot::WriteDefault(classKey + u"\\ProgID", versioned(c.progId));
        writes += ClassesRoot::WriteDefault(classKey + u"\\VersionIndependentProgID", c.progId);
    }
    writes += ClassesRoot::CreateKey(classKey + u"\\Programmable");
    writes += ClassesRoot::WriteDefault(classKey + u"\\" + serverKey, serverPath);
    if (serverKey == u"InprocServer32")
        writes += ClassesRoot::WriteNamed(classKey + u"\\InprocServer32", u"ThreadingModel",
                                          c.threadingModel);
    // GUID_NULL stands for no AppID; the value is then left out.
    if (c.appId != GUID_NULL)
        writes += ClassesRoot::WriteNamed(classKey, u"AppID", GuidToString(c.appId));
    if (c.typeLibrary != GUID_NULL)
        writes += ClassesRoot::WriteDefault(classKey + u"\\TypeLib", GuidToString(c.typeLibrary));
    return writes.result();
}

std::u16string typeLibraryKey(const GUID& libraryId) {
    return u"TypeLib\\" + GuidToString(libraryId);
}

std::u16string versionText(WORD major, WORD minor) {
    auto number = [](unsigned value) {
        std::u16string text;
        // Runs once even for 0, which gives "0". For 12 it adds "2", then puts "1" before it.
        do {
            text.insert(text.begin(), char16_t(u'0' + value % 10));
            value /= 10;
        } while (value);
        return text;
    };
    return number(major) + u"." + number(minor);
}

} // namespace

std::u16string ClassKeyName(REFCLSID clsid) {
    return u"CLSID\\" + GuidToString(clsid);
}

HRESULT RegisterLocalServerClass(const ServerClass& serverClass,
                                 const std::u16string& programPath) {
    return registerClass(serverClass, u"LocalServer32", LocalServerCommand(programPath));
}

HRESULT RegisterInprocServerClass(const ServerClass& serverClass,
                                  const std::u16string& libraryPath) {
    return registerClass(serverClass, u"InprocServer32", libraryPath);
}

// Reads only the ProgID and the CLSID, so the other fields may keep their defaults.
HRESULT UnregisterServerClass(const ServerClass& serverClass) {
    Writes writes;
    if (!serverClass.progId.empty()) {
        writes += ClassesRoot::DeleteTree(versioned(serverClass.progId));
        writes += ClassesRoot::DeleteTree(serverClass.progId);
    }
    writes += ClassesRoot::DeleteTree(ClassKeyName(serverClass.clsid));
    return writes.result();
}

HRESULT RegisterAppId(const GUID& appId, const std::u16string& name,
                      const std::u16string& programFileName) {
    Writes writes;
    writes += ClassesRoot::WriteDefault(u"AppID\\" + GuidToString(appId), name);
    // Leads from the program's file name to its AppID.
    writes += ClassesRoot::WriteNamed(u"AppID\\" + programFileName, u"AppID", GuidToString(appId));
    return writes.result();
}

HRESULT UnregisterAppId(const GUID& appId, const std::u16string& programFileName) {
    Writes writes;
    writes += ClassesRoot::DeleteTree(u"AppID\\" + GuidToString(appId));
    writes += ClassesRoot::DeleteTree(u"AppID\\" + programFileName);
    return writes.result();
}

HRESULT RegisterTypeLibrary(const GUID& libraryId, WORD major, WORD minor,
                            const std::u16string& name, const std::u16string& path) {
    Writes writes;
    std::u16string key = typeLibraryKey(libraryId) + u"\\" + versionText(major, minor);
    writes += ClassesRoot::WriteDefault(key, name);
    writes += ClassesRoot::WriteDefault(key + u"\\0\\win32", path);
    writes += ClassesRoot::WriteDefault(key + u"\\FLAGS", u"0");
    return writes.result();
}

// Deletes the key of one version; other versions of the library have keys of their own.
HRESULT UnregisterTypeLibrary(const GUID& libraryId, WORD major, WORD minor) {
    Writes writes;
    writes +=
        ClassesRoot::DeleteTree(typeLibraryKey(libraryId) + u"\\" + versionText(major, minor));
    return writes.result();
}
