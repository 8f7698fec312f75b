/*
 * Computes where sectors, FAT entries and directory entries lie in a file image owned by the
 * caller, and reads or overwrites them in place. The constructor fixes the sector size and the
 * list of FAT sectors; chains are followed afresh on each call, so patched FAT entries take effect
 * at once. The image must be well formed at construction and outlive the view.
 */
#include "platform/storage/compoundfileview.h"

#include "platform/storage/compoundformat.h"

using namespace cfb;

CompoundFileView::CompoundFileView(std::vector<BYTE>& file) : file_(file) {
    int shift = LoadU16(file_.data() + header::kSectorShift);
    // The sector size and header space must be set before DifatSectors is called, since
    // SectorOffset uses both.
    sectorSize_ = 1u << shift;
    headerSpace_ = HeaderSpace(shift);
    uint32_t fatCount = HeaderU32(header::kFatSectorCount);
    for (size_t i = 0; i < kHeaderDifatEntries && fatSectors_.size() < fatCount; ++i)
        fatSectors_.push_back(HeaderU32(header::kDifat + 4 * i));
    for (uint32_t difat : DifatSectors()) {
        // The last slot of a DIFAT sector links to the next one, so a 512-byte sector lists 127
        // FAT sectors, not 128.
        for (uint32_t i = 0; i + 1 < sectorSize_ / 4 && fatSectors_.size() < fatCount; ++i)
            fatSectors_.push_back(LoadU32(file_.data() + SectorOffset(difat) + 4 * i));
    }
}

uint32_t CompoundFileView::HeaderU32(size_t offset) const {
    return LoadU32(file_.data() + offset);
}

void CompoundFileView::SetHeaderU32(size_t offset, uint32_t value) {
    StoreU32(file_.data() + offset, value);
}

size_t CompoundFileView::SectorOffset(uint32_t sector) const {
    // With 512-byte sectors, sector 3 starts at 512 + 3 * 512 = 2048.
    return headerSpace_ + size_t(sector) * sectorSize_;
}

size_t CompoundFileView::FatEntryOffset(uint32_t sector) const {
    uint32_t perSector = sectorSize_ / 4;
    // With 128 entries per sector, sector 300 is entry 44 of the third FAT sector, at byte 176 in
    // it. A sector beyond the FAT makes at() throw.
    return SectorOffset(fatSectors_.at(sector / perSector)) + 4 * (sector % perSector);
}

uint32_t CompoundFileView::Fat(uint32_t sector) const {
    return LoadU32(file_.data() + FatEntryOffset(sector));
}

void CompoundFileView::SetFat(uint32_t sector, uint32_t value) {
    StoreU32(file_.data() + FatEntryOffset(sector), value);
}

size_t CompoundFileView::MiniFatEntryOffset(uint32_t miniSector) const {
    uint32_t perSector = sectorSize_ / 4;
    // The mini FAT is itself a chain in the main FAT, so patching that chain moves these entries.
    auto chain = Chain(HeaderU32(header::kFirstMiniFatSector));
    return SectorOffset(chain.at(miniSector / perSector)) + 4 * (miniSector % perSector);
}

uint32_t CompoundFileView::MiniFat(uint32_t miniSector) const {
    return LoadU32(file_.data() + MiniFatEntryOffset(miniSector));
}

void CompoundFileView::SetMiniFat(uint32_t miniSector, uint32_t value) {
    StoreU32(file_.data() + MiniFatEntryOffset(miniSector), value);
}

std::vector<uint32_t> CompoundFileView::DifatSectors() const {
    std::vector<uint32_t> sectors;
    uint32_t count = HeaderU32(header::kDifatSectorCount);
    // Stops by the header's count, not at an end marker, so even looping links end.
    for (uint32_t s = HeaderU32(header::kFirstDifatSector); sectors.size() < count;) {
        sectors.push_back(s);
        s = LoadU32(file_.data() + SectorOffset(s) + sectorSize_ - 4);
    }
    return sectors;
}

std::vector<uint32_t> CompoundFileView::Chain(uint32_t start) const {
    std::vector<uint32_t> chain;
    // Ends only at kEndOfChain: after patching a loop into the directory or mini FAT chain, do not
    // call methods that follow it.
    for (uint32_t s = start; s != kEndOfChain; s = Fat(s))
        chain.push_back(s);
    return chain;
}

uint32_t CompoundFileView::EntryCount() const {
    // Counts unused slots too: two 512-byte sectors give 8 entries.
    return uint32_t(Chain(HeaderU32(header::kFirstDirectorySector)).size() * sectorSize_ /
                    kDirectoryEntrySize);
}

size_t CompoundFileView::EntryOffset(uint32_t id) const {
    uint32_t perSector = sectorSize_ / kDirectoryEntrySize;
    auto chain = Chain(HeaderU32(header::kFirstDirectorySector));
    return SectorOffset(chain.at(id / perSector)) + (id % perSector) * kDirectoryEntrySize;
}

std::u16string CompoundFileView::EntryName(uint32_t id) const {
    const BYTE* e = file_.data() + EntryOffset(id);
    std::u16string name;
    // The stored length is in bytes and includes the terminator: 6 bytes give 2 characters, and 0
    // gives an empty name.
    for (size_t i = 0; i + 1 < LoadU16(e + entry::kNameLength) / 2u; ++i)
        name.push_back(char16_t(LoadU16(e + 2 * i)));
    return name;
}

uint32_t CompoundFileView::FindEntry(const std::u16string& name) const {
    // Searches the whole directory regardless of storage, so of equal names the lowest entry
    // number wins.
    for (uint32_t id = 0; id < EntryCount(); ++id) {
        if (file_[EntryOffset(id) + entry::kType] != kUnallocated && EntryName(id) == name)
            return id;
    }
    return kNoStream;
}

uint32_t CompoundFileView::EntryU32(uint32_t id, size_t field) const {
    return LoadU32(file_.data() + EntryOffset(id) + field);
}

void CompoundFileView::SetEntryU32(uint32_t id, size_t field, uint32_t value) {
    StoreU32(file_.data() + EntryOffset(id) + field, value);
}
