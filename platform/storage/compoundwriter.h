#pragma once
// Writes an element tree as a compound file: version 3 with 512-byte sectors.
// Tests may ask for another sector shift (7 to 12; 12 gives version 4) to
// reach the format's boundaries with small files.

#include "platform/storage/element.h"
#include "platform/win/hresult.h"

#include <vector>

// STG_E_MEDIUMFULL when the tree does not fit the format (a stream of 4 GB
// or more in version 3), STG_E_INSUFFICIENTMEMORY.
HRESULT WriteCompoundFile(const Element& root, std::vector<BYTE>* file, int sectorShift = 9);
