#pragma once
// Local servers: programs that serve their classes on the session bus.

#include "platform/com/guid.h"

// The class object of a running server, starting the registered program
// with "-Embedding" when none runs: REGDB_E_CLASSNOTREG when the class has
// no LocalServer32, CO_E_SERVER_EXEC_FAILURE when the program does not
// start or does not register its class object in time.
HRESULT GetLocalServerClassObject(REFCLSID clsid, REFIID riid, void** object);
