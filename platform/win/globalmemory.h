#pragma once
// Movable memory blocks in the manner of GlobalAlloc: a handle whose data is
// reached by locking it. Blocks handed between COM objects (stream contents)
// travel this way.

#include "platform/win/wintypes.h"

struct GlobalBlock;
using HGLOBAL = GlobalBlock*;

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;

// Null when out of memory. The contents start zeroed with GMEM_ZEROINIT only.
HGLOBAL GlobalAlloc(UINT flags, size_t bytes);
// Keeps the first min(old, new) bytes; null (and the block unchanged) when it
// cannot grow or while it is locked.
HGLOBAL GlobalReAlloc(HGLOBAL block, size_t bytes, UINT flags);
// The allocated size, which may exceed what its writer put in it.
size_t GlobalSize(HGLOBAL block);
// Null for a null block. Each lock needs its unlock.
void* GlobalLock(HGLOBAL block);
// FALSE once the last lock is gone.
BOOL GlobalUnlock(HGLOBAL block);
// Null on success, as the Win32 call does.
HGLOBAL GlobalFree(HGLOBAL block);
