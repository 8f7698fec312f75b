#pragma once
// ISequentialStream and IStream: byte streams that objects save themselves
// into and load themselves from.

#include "platform/com/bstr.h"
#include "platform/com/unknown.h"

constexpr DWORD STREAM_SEEK_SET = 0;
constexpr DWORD STREAM_SEEK_CUR = 1;
constexpr DWORD STREAM_SEEK_END = 2;

constexpr DWORD STGTY_STREAM = 2;
constexpr DWORD STATFLAG_DEFAULT = 0;
constexpr DWORD STATFLAG_NONAME = 1;

// What Stat tells of a stream; the caller frees pwcsName with CoTaskMemFree's
// counterpart here, SysFreeString, when it was asked for.
struct STATSTG {
    OLECHAR* pwcsName;
    DWORD type;
    ULONGLONG cbSize;
    DWORD grfMode;
    CLSID clsid;
};

class ISequentialStream : public IUnknown {
public:
    DECLARE_INTERFACE_ID(ISequentialStream, IUnknown, "{0C733A30-2A1C-11CE-ADE5-00AA0044773D}");

    // Fewer bytes than asked at the end of the stream, and S_OK.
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
    virtual HRESULT Clone(IStream** copy) = 0;
};
