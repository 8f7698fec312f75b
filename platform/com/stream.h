#pragma once
// IStream, the byte stream of OLE, and a stream in memory
// (CreateStreamOnHGlobal) that carries marshalled interfaces between threads.

#include "platform/com/bstr.h"
#include "platform/com/unknown.h"

constexpr DWORD STREAM_SEEK_SET = 0;
constexpr DWORD STREAM_SEEK_CUR = 1;
constexpr DWORD STREAM_SEEK_END = 2;

constexpr DWORD STATFLAG_DEFAULT = 0;
constexpr DWORD STATFLAG_NONAME = 1;
constexpr DWORD STGTY_STREAM = 2;

struct STATSTG {
    LPOLESTR pwcsName;
    DWORD type;
    ULONGLONG cbSize;
    FILETIME mtime;
    FILETIME ctime;
    FILETIME atime;
    DWORD grfMode;
    DWORD grfLocksSupported;
    CLSID clsid;
    DWORD grfStateBits;
    DWORD reserved;
};

class ISequentialStream : public IUnknown {
public:
    DECLARE_INTERFACE_ID(ISequentialStream, IUnknown, "{0C733A30-2A1C-11CE-ADE5-00AA0044773D}");

    // Fewer bytes than asked for only at the end of the stream.
    virtual HRESULT Read(void* buffer, ULONG count, ULONG* read) = 0;
    virtual HRESULT Write(const void* buffer, ULONG count, ULONG* written) = 0;
};

class IStream : public ISequentialStream {
public:
    DECLARE_INTERFACE_ID(IStream, ISequentialStream, "{0000000C-0000-0000-C000-000000000046}");

    virtual HRESULT Seek(LONGLONG move, DWORD origin, ULONGLONG* newPosition) = 0;
    virtual HRESULT SetSize(ULONGLONG size) = 0;
    virtual HRESULT CopyTo(IStream* target, ULONGLONG count, ULONGLONG* read,
                           ULONGLONG* written) = 0;
    virtual HRESULT Commit(DWORD flags) = 0;
    virtual HRESULT Revert() = 0;
    virtual HRESULT LockRegion(ULONGLONG offset, ULONGLONG count, DWORD lockType) = 0;
    virtual HRESULT UnlockRegion(ULONGLONG offset, ULONGLONG count, DWORD lockType) = 0;
    virtual HRESULT Stat(STATSTG* stat, DWORD flags) = 0;
    virtual HRESULT Clone(IStream** stream) = 0;
};

// A new, empty stream in memory. `global` must be null: the stream keeps
// its own memory, freed with the stream whatever `deleteOnRelease` says.
HRESULT CreateStreamOnHGlobal(void* global, BOOL deleteOnRelease, IStream** stream);
