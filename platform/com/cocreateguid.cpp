/*
 * Makes a random (version 4) GUID from sixteen bytes of the kernel's random source.
 */
#include "platform/com/guid.h"
#include "platform/win/hresult.h"

#include <sys/random.h>

#include <cerrno>

HRESULT CoCreateGuid(GUID* guid) {
    if (!guid)
        return E_POINTER;
    BYTE bytes[16];
    size_t got = 0;
    // getrandom may return fewer bytes than asked or be interrupted by a signal, so it is called
    // until all 16 are there.
    while (got < sizeof bytes) {
        ssize_t r = getrandom(bytes + got, sizeof bytes - got, 0);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return E_FAIL;
        }
        got += size_t(r);
    }
    // Sets the version and variant bits: 0xFF becomes 0x4F here and 0xBF below.
    bytes[6] = BYTE((bytes[6] & 0x0F) | 0x40);
    bytes[8] = BYTE((bytes[8] & 0x3F) | 0x80);
    guid->Data1 = DWORD(bytes[0]) << 24 | DWORD(bytes[1]) << 16 | DWORD(bytes[2]) << 8 | bytes[3];
    guid->Data2 = WORD(bytes[4] << 8 | bytes[5]);
    guid->Data3 = WORD(bytes[6] << 8 | bytes[7]);
    for (int i = 0; i < 8; ++i)
        guid->Data4[i] = bytes[8 + i];
    return S_OK;
}
