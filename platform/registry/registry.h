#pragma once
// The registry in the shapes of the Win32 calls: keys, typed values and change
// notification, kept in one SQLite database file per hive so that every
// program of the user sees, and is told of, the others' writes.
//
// HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE are hives of their own.
// HKEY_CLASSES_ROOT is HKEY_LOCAL_MACHINE\Software\Classes, read and written
// there: the machine hive falls back to a per-user copy where the machine
// folder is not writable, so every user can register classes, and a merged
// per-user view would add nothing here.
//
// Names and string data are kept as UTF-16, as Windows keeps them; the A
// functions convert names and REG_SZ, REG_EXPAND_SZ and REG_MULTI_SZ data
// with the ANSI code page. Key and value names compare case-insensitively;
// value data keeps its bytes exactly. Results are Win32 error codes.

#include "platform/win/hresult.h"
#include "platform/win/sync.h"
#include "platform/win/wintypes.h"

#include <cstdint>
#include <string>
#include <vector>

struct RegistryKeyHandle;
using HKEY = RegistryKeyHandle*;
using PHKEY = HKEY*;
using REGSAM = DWORD;

inline HKEY const HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(uintptr_t(0x80000000));
inline HKEY const HKEY_CURRENT_USER = reinterpret_cast<HKEY>(uintptr_t(0x80000001));
inline HKEY const HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(uintptr_t(0x80000002));

// Value types.
constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_DWORD_LITTLE_ENDIAN = 4;
constexpr DWORD REG_DWORD_BIG_ENDIAN = 5;
constexpr DWORD REG_LINK = 6;
constexpr DWORD REG_MULTI_SZ = 7;
constexpr DWORD REG_QWORD = 11;

// Access rights.
constexpr REGSAM DELETE = 0x00010000;
constexpr REGSAM READ_CONTROL = 0x00020000;
constexpr REGSAM WRITE_DAC = 0x00040000;
constexpr REGSAM WRITE_OWNER = 0x00080000;
constexpr REGSAM STANDARD_RIGHTS_READ = READ_CONTROL;
constexpr REGSAM STANDARD_RIGHTS_WRITE = READ_CONTROL;
constexpr REGSAM STANDARD_RIGHTS_ALL = 0x001F0000;
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_CREATE_LINK = 0x0020;
constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
constexpr REGSAM KEY_READ = 0x00020019;
constexpr REGSAM KEY_EXECUTE = KEY_READ;
constexpr REGSAM KEY_WRITE = 0x00020006;
constexpr REGSAM KEY_ALL_ACCESS = 0x000F003F;
constexpr REGSAM MAXIMUM_ALLOWED = 0x02000000;
constexpr REGSAM GENERIC_ALL = 0x10000000;
constexpr REGSAM GENERIC_EXECUTE = 0x20000000;
constexpr REGSAM GENERIC_WRITE = 0x40000000;
constexpr REGSAM GENERIC_READ = 0x80000000;

// RegCreateKeyEx options and dispositions. Volatile keys are kept like the
// others.
constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_OPTION_VOLATILE = 1;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// RegNotifyChangeKeyValue filters.
constexpr DWORD REG_NOTIFY_CHANGE_NAME = 0x1;
constexpr DWORD REG_NOTIFY_CHANGE_ATTRIBUTES = 0x2;
constexpr DWORD REG_NOTIFY_CHANGE_LAST_SET = 0x4;
constexpr DWORD REG_NOTIFY_CHANGE_SECURITY = 0x8;
constexpr DWORD REG_NOTIFY_THREAD_AGNOSTIC = 0x10000000;

// Opening with a null or empty subkey gives a new handle to the same key (a
// predefined key gives itself back). On failure *result is null.
LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM access, PHKEY result);
LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result);

// Creates every missing key of the path; an empty path names `key` itself.
// Making a key needs KEY_CREATE_SUB_KEY on `key`; opening one does not.
LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options,
                     REGSAM access, void* securityAttributes, PHKEY result, DWORD* disposition);
LONG RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options,
                     REGSAM access, void* securityAttributes, PHKEY result, DWORD* disposition);

// Closing a key also ends its pending change notifications, signalling their
// events.
LONG RegCloseKey(HKEY key);

// Null `data` asks for type and size; a buffer too small gives ERROR_MORE_DATA
// with the size needed. A null or empty name is the default value.
LONG RegQueryValueExW(HKEY key, LPCWSTR valueName, DWORD* reserved, DWORD* type, BYTE* data,
                      DWORD* dataSize);
LONG RegQueryValueExA(HKEY key, LPCSTR valueName, DWORD* reserved, DWORD* type, BYTE* data,
                      DWORD* dataSize);
LONG RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                    DWORD dataSize);
LONG RegSetValueExA(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                    DWORD dataSize);

// The default value of a subkey as REG_SZ text (sizes in bytes); a missing
// default value reads as the empty text. RegSetValue creates the subkey.
LONG RegQueryValueW(HKEY key, LPCWSTR subKey, LPWSTR data, LONG* dataSize);
LONG RegQueryValueA(HKEY key, LPCSTR subKey, LPSTR data, LONG* dataSize);
LONG RegSetValueW(HKEY key, LPCWSTR subKey, DWORD type, LPCWSTR data, DWORD dataSize);
LONG RegSetValueA(HKEY key, LPCSTR subKey, DWORD type, LPCSTR data, DWORD dataSize);

LONG RegDeleteValueW(HKEY key, LPCWSTR valueName);
LONG RegDeleteValueA(HKEY key, LPCSTR valueName);

// Deletes a key that has no subkeys (ERROR_ACCESS_DENIED otherwise); an empty
// name deletes `key` itself.
LONG RegDeleteKeyW(HKEY key, LPCWSTR subKey);
LONG RegDeleteKeyA(HKEY key, LPCSTR subKey);
// Deletes the subkey with everything under it; a null or empty name deletes
// the values and subkeys of `key` and keeps `key`.
LONG RegDeleteTreeW(HKEY key, LPCWSTR subKey);
LONG RegDeleteTreeA(HKEY key, LPCSTR subKey);

// The content of a key, for RegReplaceTreeW (not a Win32 call): its values
// and its subkeys with theirs. The name of the outermost tree is not used.
struct RegistryTree {
    struct Value {
        std::u16string name;
        DWORD type = REG_NONE;
        std::vector<BYTE> data;
    };
    std::u16string name;
    std::vector<Value> values;
    std::vector<RegistryTree> subkeys;

    // A REG_DWORD value, and a REG_SZ value with its terminator.
    static Value Number(const char16_t* name, DWORD value);
    static Value Text(const char16_t* name, const std::u16string& value);
};

// Replaces the values and subkeys of the subkey (made when missing) by
// `tree` in one write: another reader, or a program that ends midway, finds
// the old content or the new, never a part of either. Subkey names must be
// non-empty without a backslash, and neither subkeys nor values of one key
// may share a name (ERROR_INVALID_PARAMETER, nothing written).
LONG RegReplaceTreeW(HKEY key, LPCWSTR subKey, const RegistryTree& tree);

// Subkeys in the order of their upper-case names, values in the order they
// were first set. Name sizes are in characters, without the terminator on
// return; ERROR_NO_MORE_ITEMS past the end.
LONG RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, DWORD* nameSize, DWORD* reserved,
                   LPWSTR keyClass, DWORD* classSize, FILETIME* lastWriteTime);
LONG RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, DWORD* nameSize, DWORD* reserved,
                   LPSTR keyClass, DWORD* classSize, FILETIME* lastWriteTime);
LONG RegEnumValueW(HKEY key, DWORD index, LPWSTR name, DWORD* nameSize, DWORD* reserved,
                   DWORD* type, BYTE* data, DWORD* dataSize);
LONG RegEnumValueA(HKEY key, DWORD index, LPSTR name, DWORD* nameSize, DWORD* reserved, DWORD* type,
                   BYTE* data, DWORD* dataSize);

// How many writes this process has made to the registry so far. A reader
// that keeps values sees its own process's writes at once by the count
// changing; other processes' writes come through RegNotifyChangeKeyValue.
uint64_t RegistryWriteCount();

// Signals `event` once, after the next change of the key (or of a key under
// it with `watchSubtree`) of a kind in `filter`, made by any thread of any
// process. A change to the values is REG_NOTIFY_CHANGE_LAST_SET, a subkey
// made or deleted REG_NOTIFY_CHANGE_NAME; deleting the key itself signals
// every filter. Without `asynchronous` the call waits for the change itself.
LONG RegNotifyChangeKeyValue(HKEY key, BOOL watchSubtree, DWORD filter, HANDLE event,
                             BOOL asynchronous);
