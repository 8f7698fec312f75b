/*
 * Looks up the store's class by ProgID and creates it, turning a failed step into an exception.
 */
#include "framework/storeconnection.h"

#include "platform/com/activation.h"
#include "platform/com/hresultexception.h"

ComPtr<IIEInfoServer> ConnectInfoStore() {
    CLSID clsid{};
    ThrowIfFailed(CLSIDFromProgID(kIEInfoServerProgId, &clsid));
    ComPtr<IIEInfoServer> store;
    ThrowIfFailed(
        CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IidOf<IIEInfoServer>, store.putVoid()));
    // A creation that succeeds without an object counts as a failure, so callers never get null.
    if (!store)
        throw HResultException(E_NOINTERFACE);
    return store;
}
