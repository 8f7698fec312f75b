#pragma once
// Handing an interface pointer to another thread of the process through a
// stream: the marshalling thread writes a token for the pointer, the thread
// that unmarshals it gets a pointer that is right for its apartment (a
// proxy when the object lives in another single-threaded apartment).

#include "platform/com/hglobalstream.h"

constexpr DWORD MSHCTX_INPROC = 3;
constexpr DWORD MSHLFLAGS_NORMAL = 0;

// Writes the marshalled form of `object` into `stream`.
HRESULT CoMarshalInterface(IStream* stream, REFIID riid, IUnknown* object, DWORD destContext,
                           void* reserved, DWORD flags);
// Reads it back once, as the calling apartment may use it.
HRESULT CoUnmarshalInterface(IStream* stream, REFIID riid, void** object);
// Frees a marshalled form that will not be unmarshalled.
HRESULT CoReleaseMarshalData(IStream* stream);

HRESULT CoMarshalInterThreadInterfaceInStream(REFIID riid, IUnknown* object, IStream** stream);
// Unmarshals and releases the stream, also when unmarshalling fails.
HRESULT CoGetInterfaceAndReleaseStream(IStream* stream, REFIID riid, void** object);
