#pragma once
// The browser add-ins' connection to the information store, made by its
// ProgID as a local server (or whatever the registry offers).

#include "framework/ieinfoserver.h"

// Throws HResultException when the store cannot be reached.
ComPtr<IIEInfoServer> ConnectInfoStore();
