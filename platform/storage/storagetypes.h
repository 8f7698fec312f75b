#pragma once
// The structured-storage constants (access and share modes, commit flags,
// element types, seek origins) and the element description that Stat and
// EnumElements give.

#include "platform/com/stream.h"
#include "platform/win/wintypes.h"

#include <array>
#include <string>

// Access.
constexpr DWORD STGM_READ = 0x00000000;
constexpr DWORD STGM_WRITE = 0x00000001;
constexpr DWORD STGM_READWRITE = 0x00000002;
// Sharing.
constexpr DWORD STGM_SHARE_DENY_NONE = 0x00000040;
constexpr DWORD STGM_SHARE_DENY_READ = 0x00000030;
constexpr DWORD STGM_SHARE_DENY_WRITE = 0x00000020;
constexpr DWORD STGM_SHARE_EXCLUSIVE = 0x00000010;
// Creation and transactions.
constexpr DWORD STGM_DIRECT = 0x00000000;
constexpr DWORD STGM_TRANSACTED = 0x00010000;
constexpr DWORD STGM_FAILIFTHERE = 0x00000000;
constexpr DWORD STGM_CREATE = 0x00001000;

constexpr DWORD STGC_DEFAULT = 0;
constexpr DWORD STGC_OVERWRITE = 1;
constexpr DWORD STGC_ONLYIFCURRENT = 2;
constexpr DWORD STGC_DANGEROUSLYCOMMITMERELYTODISKCACHE = 4;

constexpr DWORD STGTY_STORAGE = 1;
// STGTY_STREAM, the seek origins and the STATFLAG values come with IStream.

using CLSIDBytes = std::array<BYTE, 16>;

// What STATSTG holds, with the name as a string of its own.
struct ElementStat {
    std::u16string name; // empty with STATFLAG_NONAME
    DWORD type = 0;      // STGTY_STORAGE or STGTY_STREAM
    ULONGLONG size = 0;  // bytes of a stream
    FILETIME mtime{};
    FILETIME ctime{};
    FILETIME atime{};
    DWORD mode = 0; // the mode the element was opened with (Stat only)
    CLSIDBytes clsid{};
    DWORD stateBits = 0;
};
