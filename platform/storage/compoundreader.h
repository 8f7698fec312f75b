#pragma once
// Reads a whole compound file (version 3 or 4) into an element tree. Every
// structure is checked before it is trusted: a damaged or hostile file gives
// an error and no tree, never a partial one, and the work and memory it takes
// are bounded by the file's size.

#include "platform/storage/element.h"
#include "platform/win/hresult.h"

#include <span>
#include <string>

// Storages below storages deeper than this are refused, on reading and on creating.
constexpr int kMaxStorageDepth = 64;

struct CompoundFileContents {
    std::shared_ptr<Element> root;
    int majorVersion = 0;
    int sectorShift = 0;
};

struct CompoundReadOptions {
    // Tests write version 3 files with smaller sectors to reach the format's
    // boundaries sooner; the reader takes such a sector shift (7 to 12) only
    // when asked to.
    int extraSectorShift = 0;
};

// STG_E_FILEALREADYEXISTS when the bytes are no compound file at all (the
// code the platform gives for that), STG_E_INVALIDHEADER for a version or
// sector size this reader does not know, STG_E_DOCFILECORRUPT for damage,
// STG_E_INSUFFICIENTMEMORY. `problem` tells what was found wrong.
HRESULT ReadCompoundFile(std::span<const BYTE> file, CompoundFileContents* contents,
                         std::string* problem = nullptr, const CompoundReadOptions& options = {});
