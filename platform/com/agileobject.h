#pragma once
// An object that may be called from any thread of the process answers
// IAgileObject: other apartments get it as it is, never through a proxy to
// the thread that made it (as the free-threaded marshaler does).

#include "platform/com/comptr.h"
#include "platform/com/unknown.h"

class IAgileObject : public IUnknown {
public:
    DECLARE_INTERFACE_ID(IAgileObject, IUnknown, "{94EA2B94-E9CC-49E0-C0FF-EE64CA8F5B90}");

protected:
    ~IAgileObject() = default;
};

// Asked of the object on a thread of its own apartment.
inline bool IsAgileObject(IUnknown* object) {
    ComPtr<IUnknown> agile;
    return object && SUCCEEDED(object->QueryInterface(IidOf<IAgileObject>, agile.putVoid()));
}
