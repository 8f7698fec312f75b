// The in-process server's entry point: the stand-in's objects by CLSID.

#include "platform/engine/standin/standinclasses.h"

extern "C" __attribute__((visibility("default"))) HRESULT
StandInCreateObject(REFCLSID clsid, REFIID iid, void** object) {
    return CreateStandInObject(clsid, iid, object);
}
