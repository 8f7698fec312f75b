#pragma once
// The information store's defaults in the user's registry: the REG_BINARY
// value "Information" under "Software\Varnel\Quorin\IEAddin", written by
// the store's Save and read back with its Load.

#include "platform/com/persist.h"

// Loads the saved defaults, or, with no usable value (missing, empty or of
// another type), starts them from the engine (InitNew). The load's result;
// a failed load leaves what was read before the failure.
HRESULT LoadStoreDefaults(IPersistStreamInit& store);
// Writes the saved bytes as the value; a failure leaves the old value.
HRESULT SaveStoreDefaults(IPersistStreamInit& store);
