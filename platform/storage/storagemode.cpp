/*
 * Checks STGM mode words against what roots, streams and storages accept, and picks a root's file
 * lock from the same bits.
 */
#include "platform/storage/storagemode.h"

namespace {

constexpr DWORD kAccessMask = 0x3;
constexpr DWORD kShareMask = 0x70;

bool ValidAccess(DWORD mode) {
    return (mode & kAccessMask) <= STGM_READWRITE;
}

DWORD ShareOf(DWORD mode) {
    return mode & kShareMask;
}

} // namespace

HRESULT CheckRootMode(DWORD mode, bool creating) {
    DWORD allowed = kAccessMask | kShareMask | STGM_TRANSACTED | (creating ? STGM_CREATE : 0);
    // Access 3 and share values above 0x40 lie inside the masks but name no mode, so they need
    // tests of their own.
    if ((mode & ~allowed) != 0 || !ValidAccess(mode) || ShareOf(mode) > STGM_SHARE_DENY_NONE)
        return STG_E_INVALIDFLAG;
    if (creating && !ModeCanWrite(mode))
        return STG_E_INVALIDFLAG;
    if (ModeCanWrite(mode) && !(mode & STGM_TRANSACTED))
        return STG_E_INVALIDFLAG;
    return S_OK;
}

HRESULT CheckElementMode(DWORD mode, bool creating, bool stream) {
    DWORD allowed =
        kAccessMask | kShareMask | (creating ? STGM_CREATE : 0) | (stream ? 0 : STGM_TRANSACTED);
    // Share must be exactly 0x10; 0, which a root accepts, is refused. 0x10012 suits a storage but
    // not a stream.
    if ((mode & ~allowed) != 0 || !ValidAccess(mode) || ShareOf(mode) != STGM_SHARE_EXCLUSIVE)
        return STG_E_INVALIDFLAG;
    return S_OK;
}

FileLock LockForMode(DWORD mode) {
    DWORD share = ShareOf(mode);
    // Write access decides first: 0x22 denies only writing yet gives Exclusive, while 0x20 gives
    // Shared.
    if (ModeCanWrite(mode) || share == STGM_SHARE_EXCLUSIVE || share == STGM_SHARE_DENY_READ)
        return FileLock::Exclusive;
    if (share == STGM_SHARE_DENY_WRITE)
        return FileLock::Shared;
    return FileLock::None;
}
