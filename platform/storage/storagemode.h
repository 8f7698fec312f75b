#pragma once
// The STGM mode rules: which flags each kind of open takes, what it may do,
// and which file lock a root's mode needs.

#include "platform/storage/storagefile.h"
#include "platform/storage/storagetypes.h"
#include "platform/win/hresult.h"

inline bool ModeCanRead(DWORD mode) {
    return (mode & 3) != STGM_WRITE;
}
inline bool ModeCanWrite(DWORD mode) {
    return (mode & 3) != STGM_READ;
}

// A root may be read directly or in a transaction; written only in a
// transaction, since the old file stays whole until Commit. STG_E_INVALIDFLAG
// for anything else.
HRESULT CheckRootMode(DWORD mode, bool creating);

// Streams and storages inside a root are opened exclusively; a stream is
// never transacted. STG_E_INVALIDFLAG for anything else.
HRESULT CheckElementMode(DWORD mode, bool creating, bool stream);

// Writers and those who deny reading hold the file alone; those who deny
// writing share it with each other; the rest take no lock.
FileLock LockForMode(DWORD mode);
