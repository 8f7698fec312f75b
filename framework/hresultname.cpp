/*
 * Gives a readable text for an HRESULT: its symbolic name from a fixed table, for some codes with
 * a short explanation, or else the value in hexadecimal.
 */
#include "framework/hresultname.h"

#include <cstdio>

namespace {

// The value is unsigned because these codes have the top bit set: 0x80004005 does not fit a signed
// 32-bit field without narrowing, which brace initialization rejects.
struct NamedHResult {
    uint32_t value;
    const char* name;
};

constexpr NamedHResult kNames[] = {
    {0x8000000A, "E_PENDING"},
    {0x80004001, "E_NOTIMPL"},
    {0x80004002, "E_NOINTERFACE"},
    {0x80004003, "E_POINTER"},
    {0x80004004, "E_ABORT"},
    {0x80004005, "E_FAIL"},
    {0x80004018, "CO_E_CREATEPROCESS_FAILURE"},
    {0x80010001, "RPC_E_CALL_REJECTED"},
    {0x80010007, "RPC_E_SERVER_DIED"},
    {0x80010008, "RPC_E_CLIENT_DIED"},
    {0x80010101, "RPC_E_OUT_OF_RESOURCES"},
    {0x80010102, "RPC_E_ATTEMPTED_MULTITHREAD"},
    {0x80010103, "RPC_E_NOT_REGISTERED"},
    {0x80010104, "RPC_E_FAULT - RPC could not call the server or could not return the results "
                 "of calling the server"},
    {0x80010105, "RPC_E_SERVERFAULT - The server threw an exception"},
    {0x80010107, "RPC_E_INVALIDMETHOD"},
    {0x80010108, "RPC_E_DISCONNECTED - The object invoked has disconnected from its clients"},
    {0x80010109, "RPC_E_RETRY - The object invoked chose not to process the call now; Try again "
                 "later"},
    {0x8001010A, "RPC_E_SERVERCALL_RETRYLATER - The message filter indicated that the "
                 "application is busy"},
    {0x8001010B, "RPC_E_SERVERCALL_REJECTED - The message filter rejected the call"},
    {0x8001010D, "RPC_E_CANTCALLOUT_ININPUTSYNCCALL - An outgoing call cannot be made since the "
                 "application is dispatching an input-synchronous call"},
    {0x8001010E, "RPC_E_WRONG_THREAD"},
    {0x8002000B, "DISP_E_BADINDEX"},
    {0x80030002, "STG_E_FILENOTFOUND"},
    {0x80030021, "STG_E_LOCKVIOLATION - A lock violation has occurred"},
    {0x80030050, "STG_E_FILEALREADYEXISTS"},
    {0x800401C4, "CONVERT10_E_STG_FMT"},
    {0x80070005, "E_ACCESSDENIED"},
    {0x80070006, "E_HANDLE"},
    {0x8007000E, "E_OUTOFMEMORY"},
    {0x80070057, "E_INVALIDARG"},
};

} // namespace

std::string HResultName(HRESULT hr) {
    for (const NamedHResult& named : kNames) {
        // The cast keeps the bits, so a negative HRESULT compares equal to its table value.
        if (named.value == uint32_t(hr))
            return named.name;
    }
    // "0x", at most eight digits and the terminator need 11 bytes, so 16 are enough. Digits are
    // lower case and not padded: S_OK, which is not in the table, gives "0x0".
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", unsigned(hr));
    return text;
}
