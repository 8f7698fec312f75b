#pragma once
// Finds and patches the structures of a well-formed compound file, so that
// tests can damage it on purpose or check how it was laid out.

#include "platform/win/wintypes.h"

#include <string>
#include <vector>

class CompoundFileView {
public:
    explicit CompoundFileView(std::vector<BYTE>& file);

    uint32_t HeaderU32(size_t offset) const;
    void SetHeaderU32(size_t offset, uint32_t value);

    size_t SectorOffset(uint32_t sector) const;
    uint32_t Fat(uint32_t sector) const;
    void SetFat(uint32_t sector, uint32_t value);
    uint32_t MiniFat(uint32_t miniSector) const;
    void SetMiniFat(uint32_t miniSector, uint32_t value);
    // The sectors of the DIFAT chain, from the header on.
    std::vector<uint32_t> DifatSectors() const;

    uint32_t EntryCount() const;
    // The entry number of an element by name; 0 is the root.
    uint32_t FindEntry(const std::u16string& name) const;
    std::u16string EntryName(uint32_t id) const;
    size_t EntryOffset(uint32_t id) const;
    uint32_t EntryU32(uint32_t id, size_t field) const;
    void SetEntryU32(uint32_t id, size_t field, uint32_t value);

private:
    std::vector<uint32_t> Chain(uint32_t start) const;
    size_t FatEntryOffset(uint32_t sector) const;
    size_t MiniFatEntryOffset(uint32_t miniSector) const;

    std::vector<BYTE>& file_;
    uint32_t sectorSize_;
    size_t headerSpace_;
    std::vector<uint32_t> fatSectors_;
};
