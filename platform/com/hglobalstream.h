#pragma once
// A stream over a movable memory block, as CreateStreamOnHGlobal gives it.
// The block grows in steps as the stream is written, so its size may exceed
// the stream's end.

#include "platform/com/stream.h"
#include "platform/win/globalmemory.h"

// A null `block` gives a new one. With `deleteOnRelease` the stream frees the
// block when its last reference goes.
HRESULT CreateStreamOnHGlobal(HGLOBAL block, BOOL deleteOnRelease, IStream** stream);
// The block beneath a stream made by CreateStreamOnHGlobal; E_INVALIDARG for others.
HRESULT GetHGlobalFromStream(IStream* stream, HGLOBAL* block);
