#pragma once
// Writes an element tree as a compound file: version 3 with 512-byte sectors.
// Tests may ask for another sector shift (7 to 12; 12 gives version 4) to
// reach the format's boundaries with small files.
//
// The bytes of large streams come first, each in whole sectors, wherever
// they were placed; the directory, the small streams and the sector tables
// follow them. A commit places the large streams' bytes in the new file as
// they are written, and only the rest is made at the end.

#include "platform/storage/element.h"
#include "platform/win/hresult.h"

#include <functional>
#include <vector>

class CompoundLayout {
public:
    CompoundLayout(const Element& root, int sectorShift = 9);

    // STG_E_INVALIDNAME for a name too long, STG_E_MEDIUMFULL for a stream
    // of 4 GB or more in version 3.
    HRESULT Check() const;

    // The streams whose bytes take sectors of their own (4096 bytes or more).
    std::vector<const Element*> LargeStreams() const;

    // The header and everything after the large streams' bytes, for a file
    // whose first `dataEnd` bytes (the header's space and whole sectors) hold
    // each large stream at `extentsOf(stream)`: extents that start at a
    // sector, all but the last a whole number of sectors long. `tail` goes at
    // `dataEnd`. STG_E_MEDIUMFULL when the file would have too many sectors.
    using ExtentsOf = std::function<const std::vector<FileExtent>&(const Element&)>;
    HRESULT Finish(uint64_t dataEnd, const ExtentsOf& extentsOf, std::vector<BYTE>* header,
                   std::vector<BYTE>* tail) const;

    int sectorShift() const { return sectorShift_; }

private:
    struct Entry {
        const Element* element;
        uint32_t left;
        uint32_t right;
        uint32_t child;
        BYTE color;
    };
    void NumberChildren(uint32_t storage);
    uint32_t BuildTree(const std::vector<uint32_t>& ids, size_t begin, size_t end, int depth,
                       int redDepth);

    int sectorShift_;
    std::vector<Entry> entries_;
};

// The whole file in memory. STG_E_INVALIDNAME, STG_E_MEDIUMFULL as above,
// STG_E_INSUFFICIENTMEMORY, or what reading a stream's bytes gave.
HRESULT WriteCompoundFile(const Element& root, std::vector<BYTE>* file, int sectorShift = 9);
