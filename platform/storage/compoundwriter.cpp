/*
 * Turns an element tree into the bytes of a compound file. CompoundLayout numbers the elements as
 * directory entries when it is constructed; Check then refuses what the format cannot hold, and
 * LargeStreams names the streams whose bytes the caller must place behind the header. Finish is
 * told where they lie and builds the header and a tail with everything else: mini stream,
 * directory, mini FAT, FAT and DIFAT, in that order. WriteCompoundFile runs these steps in memory.
 * The layout keeps plain pointers to the elements, so the tree must outlive it and stay unchanged
 * meanwhile.
 */
#include "platform/storage/compoundwriter.h"

#include "platform/storage/compoundformat.h"

#include <cstring>
#include <map>
#include <new>

using namespace cfb;

namespace {

// Rounds up: 10000 bytes in sectors of 512 give 20, and 0 gives 0. The sum a + b - 1 must not
// overflow.
uint64_t CeilDiv(uint64_t a, uint64_t b) {
    return (a + b - 1) / b;
}

// Decides between regular sectors and the mini stream. LargeStreams and both passes in Finish must
// agree on this, or a stream would be placed twice or not at all.
bool IsLarge(const Element& element) {
    return !element.IsStorage() && element.data.size() >= kMiniStreamCutoff;
}

// Entries of a table that lies in consecutive sectors of a buffer.
class Table {
public:
    // Filling every byte with 0xFF makes each entry 0xFFFFFFFF, the mark of a free sector, so only
    // sectors in use need to be set afterwards.
    Table(BYTE* start, uint64_t entries) : start_(start) {
        std::memset(start_, 0xFF, entries * 4); // every entry free
    }
    // The index is not checked; it must be below the number of entries given to the constructor.
    void Set(uint64_t index, uint32_t value) { StoreU32(start_ + 4 * index, value); }
    // A chain through `sectors`, in order.
    void SetChain(const std::vector<uint32_t>& sectors) {
        // Sectors 5, 6, 9 give the entries 5 to 6, 6 to 9 and 9 to the end mark. An empty list
        // changes nothing.
        for (size_t i = 0; i < sectors.size(); ++i)
            Set(sectors[i], i + 1 < sectors.size() ? sectors[i + 1] : kEndOfChain);
    }
    // A chain of `count` consecutive sectors from `first`.
    void SetRun(uint64_t first, uint64_t count) {
        // A run of 3 from sector 4 links 4 to 5 and 5 to 6, and ends at 6. A count of 0 sets
        // nothing, so callers need not test for areas that are absent.
        for (uint64_t i = 0; i < count; ++i)
            Set(first + i, i + 1 < count ? uint32_t(first + i + 1) : kEndOfChain);
    }

private:
    // Not owned: it points into the tail buffer, which must not be resized while the table is in
    // use.
    BYTE* start_;
};

} // namespace

CompoundLayout::CompoundLayout(const Element& root, int sectorShift) : sectorShift_(sectorShift) {
    // The root must be entry 0, so it goes in before any child is numbered.
    entries_.push_back({&root, kNoStream, kNoStream, kNoStream, kBlack});
    NumberChildren(0);
}

// Gives every child of a storage an entry number, in the format's order,
// and hangs them below it as a balanced red-black tree.
void CompoundLayout::NumberChildren(uint32_t storage) {
    // All children of a storage get consecutive numbers before any grandchild does, in the order
    // in which `children` yields them. BuildTree relies on that order to make a valid search tree.
    // Entries are reached by index here, because push_back may move them.
    std::vector<uint32_t> ids;
    for (const auto& [name, child] : entries_[storage].element->children) {
        ids.push_back(uint32_t(entries_.size()));
        entries_.push_back({child.get(), kNoStream, kNoStream, kNoStream, kBlack});
    }
    // Counts the levels of the tree. Five children need 3, and the last one (depth 2) is not full,
    // so it becomes red. Seven children fill 3 levels exactly, and -1 then leaves all of them
    // black. No children count as perfect too, and BuildTree returns kNoStream.
    int levels = 0;
    while ((size_t(1) << levels) <= ids.size())
        ++levels;
    bool perfect = ids.size() + 1 == (size_t(1) << levels);
    entries_[storage].child = BuildTree(ids, 0, ids.size(), 0, perfect ? -1 : levels - 1);
    for (uint32_t id : ids) {
        if (entries_[id].element->IsStorage())
            NumberChildren(id);
    }
}

// Splitting at the middle fills every level but the last; colouring that
// last level red gives every path the same number of black entries.
uint32_t CompoundLayout::BuildTree(const std::vector<uint32_t>& ids, size_t begin, size_t end,
                                   int depth, int redDepth) {
    if (begin >= end)
        return kNoStream;
    // With five ids the top is index 2, its children are 1 and 4, and the last level holds 0 and
    // 3. The ids ascend by name, so everything left of the middle sorts before it.
    size_t middle = begin + (end - begin) / 2;
    // The reference survives the recursive calls because they add no entries.
    Entry& entry = entries_[ids[middle]];
    entry.color = depth == redDepth ? kRed : kBlack;
    entry.left = BuildTree(ids, begin, middle, depth + 1, redDepth);
    entry.right = BuildTree(ids, middle + 1, end, depth + 1, redDepth);
    return ids[middle];
}

// Must succeed before Finish, which does not repeat these tests: a longer name would run past its
// field in the directory entry, and a version 3 file has only 32 bits for a stream's size.
HRESULT CompoundLayout::Check() const {
    for (const Entry& entry : entries_) {
        if (entry.element->name.size() > kMaxElementNameLength)
            return STG_E_INVALIDNAME;
        if (sectorShift_ != kVersion4SectorShift && entry.element->data.size() > 0xFFFFFFFF)
            return STG_E_MEDIUMFULL;
    }
    return S_OK;
}

// The caller must be able to give extents for each of these when Finish asks.
std::vector<const Element*> CompoundLayout::LargeStreams() const {
    std::vector<const Element*> large;
    for (const Entry& entry : entries_)
        if (IsLarge(*entry.element))
            large.push_back(entry.element);
    return large;
}

// `dataEnd` is the offset where the tail will be appended, counted from the start of the file.
// After a failure the tail may already be partly filled, so neither output is to be used.
HRESULT CompoundLayout::Finish(uint64_t dataEnd, const ExtentsOf& extentsOf,
                               std::vector<BYTE>* header, std::vector<BYTE>* tail) const {
    const uint64_t sectorSize = uint64_t(1) << sectorShift_;
    const uint64_t headerSpace = HeaderSpace(sectorShift_);
    const uint64_t perSector = sectorSize / 4;
    // The first test keeps the subtraction from wrapping. The tail has to begin on a sector
    // boundary, or its sector numbers would not match its position.
    if (dataEnd < headerSpace || (dataEnd - headerSpace) % sectorSize != 0)
        return E_INVALIDARG;
    const uint64_t dataSectors = (dataEnd - headerSpace) >> sectorShift_;

    // Where each entry starts: a sector, a mini sector, or nowhere.
    std::vector<uint32_t> starts(entries_.size(), kEndOfChain);
    // Kept aside because the FAT can be written only when its size and place are known.
    std::vector<std::vector<uint32_t>> chains;
    uint64_t miniSectors = 0;
    for (size_t id = 1; id < entries_.size(); ++id) {
        const Element& element = *entries_[id].element;
        if (element.IsStorage()) {
            starts[id] = 0; // the format wants zeros here
        } else if (IsLarge(element)) {
            std::vector<uint32_t> chain;
            uint64_t placed = 0;
            const std::vector<FileExtent>& extents = extentsOf(element);
            for (size_t i = 0; i < extents.size(); ++i) {
                const FileExtent& extent = extents[i];
                bool last = i + 1 == extents.size();
                // Each extent must start on a sector boundary behind the header and end inside the
                // data area. Only the last may end within a sector, since a chain cannot express a
                // gap in the middle of a stream.
                if (extent.offset < headerSpace || (extent.offset - headerSpace) % sectorSize ||
                    (!last && extent.length % sectorSize) ||
                    CeilDiv(extent.end() - headerSpace, sectorSize) > dataSectors)
                    return E_INVALIDARG;
                placed += extent.length;
                // With 512-byte sectors, an extent at offset 1536 starts at sector (1536 - 512) /
                // 512 = 2.
                uint64_t first = (extent.offset - headerSpace) >> sectorShift_;
                for (uint64_t s = 0; s < CeilDiv(extent.length, sectorSize); ++s)
                    chain.push_back(uint32_t(first + s));
            }
            // The extents must add up to exactly the stream's size. As a large stream is never
            // empty, this also guarantees that the chain has a first sector to take below.
            if (placed != element.data.size())
                return E_INVALIDARG;
            starts[id] = chain.front();
            chains.push_back(std::move(chain));
        } else if (element.data.size() > 0) {
            // Small streams are packed one after the other: one of 200 bytes takes mini sectors 0
            // to 3, and the next starts at 4. An empty stream keeps the end mark as its start.
            starts[id] = uint32_t(miniSectors);
            miniSectors += CeilDiv(element.data.size(), kMiniSectorSize);
        }
    }

    const uint64_t miniStreamSize = miniSectors * kMiniSectorSize;
    const uint64_t miniStreamSectors = CeilDiv(miniStreamSize, sectorSize);
    const uint64_t directorySectors = CeilDiv(entries_.size() * kDirectoryEntrySize, sectorSize);
    const uint64_t miniFatSectors = CeilDiv(miniSectors * 4, sectorSize);
    const uint64_t before = dataSectors + miniStreamSectors + directorySectors + miniFatSectors;
    // The FAT must also describe its own sectors and those of the DIFAT, so the counts are
    // repeated until they settle. With 128 entries per sector and 128 other sectors, one FAT
    // sector is too few (129 entries needed) and the second round gives 2, which holds. The counts
    // start at 0 and never shrink from round to round. The DIFAT is needed only for FAT sectors
    // beyond those the header lists.
    uint64_t fatSectors = 0, difatSectors = 0;
    for (;;) {
        uint64_t fat = CeilDiv(before + fatSectors + difatSectors, perSector);
        uint64_t difat =
            fat > kHeaderDifatEntries ? CeilDiv(fat - kHeaderDifatEntries, perSector - 1) : 0;
        if (fat == fatSectors && difat == difatSectors)
            break;
        fatSectors = fat;
        difatSectors = difat;
    }
    const uint64_t total = before + fatSectors + difatSectors;
    // Higher numbers are reserved for marks such as end of chain. This has to come before sector
    // numbers are stored in 32 bits.
    if (total > kMaxRegularSector)
        return STG_E_MEDIUMFULL;
    const uint64_t firstMiniStream = dataSectors;
    const uint64_t firstDirectory = firstMiniStream + miniStreamSectors;
    const uint64_t firstMiniFat = firstDirectory + directorySectors;
    const uint64_t firstFat = firstMiniFat + miniFatSectors;
    const uint64_t firstDifat = firstFat + fatSectors;

    // The zeros serve as padding after short data and as the value of every field that is not set
    // below.
    tail->assign((total - dataSectors) << sectorShift_, 0);
    // Only sectors from dataSectors on lie in the tail; a smaller number would wrap and point
    // outside it.
    auto sector = [&](uint64_t number) {
        return tail->data() + ((number - dataSectors) << sectorShift_);
    };

    // Data sectors that no extent covers, and entries past the end of the file, remain free.
    Table fat(sector(firstFat), fatSectors * perSector);
    for (const auto& chain : chains)
        fat.SetChain(chain);
    fat.SetRun(firstMiniStream, miniStreamSectors);
    fat.SetRun(firstDirectory, directorySectors);
    fat.SetRun(firstMiniFat, miniFatSectors);
    // FAT and DIFAT sectors are not chained in the FAT; they only carry their own mark, and the
    // DIFAT tells where the FAT lies.
    for (uint64_t i = 0; i < fatSectors; ++i)
        fat.Set(firstFat + i, kFatSector);
    for (uint64_t i = 0; i < difatSectors; ++i)
        fat.Set(firstDifat + i, kDifatSector);

    if (miniFatSectors > 0) {
        Table miniFat(sector(firstMiniFat), miniFatSectors * perSector);
        // Visits the same streams as the numbering pass above, so the runs follow each other
        // without overlap.
        for (size_t id = 1; id < entries_.size(); ++id) {
            const Element& element = *entries_[id].element;
            if (!element.IsStorage() && !IsLarge(element) && element.data.size() > 0) {
                miniFat.SetRun(starts[id], CeilDiv(element.data.size(), kMiniSectorSize));
                size_t read = 0;
                // The sectors of the mini stream are consecutive in the tail, so a mini sector's
                // place is a plain offset from its start.
                BYTE* target = sector(firstMiniStream) + uint64_t(starts[id]) * kMiniSectorSize;
                if (HRESULT hr = element.data.Read(0, target, element.data.size(), &read);
                    FAILED(hr))
                    return hr;
            }
        }
    }

    const uint64_t slotsPerSector = sectorSize / kDirectoryEntrySize;
    for (uint64_t id = 0; id < directorySectors * slotsPerSector; ++id) {
        BYTE* e = sector(firstDirectory + id / slotsPerSector) +
                  (id % slotsPerSector) * kDirectoryEntrySize;
        // The directory is filled up to a whole sector: 7 entries with 4 per sector leave one
        // spare slot. Its links must say "none", as 0 would name the root entry; the type stays 0,
        // which marks it unused.
        if (id >= entries_.size()) {
            StoreU32(e + entry::kLeftSibling, kNoStream);
            StoreU32(e + entry::kRightSibling, kNoStream);
            StoreU32(e + entry::kChild, kNoStream);
            continue;
        }
        const Entry& entry = entries_[id];
        const Element& element = *entry.element;
        for (size_t i = 0; i < element.name.size(); ++i)
            StoreU16(e + entry::kName + 2 * i, element.name[i]);
        // The length is in bytes and includes the terminator, which is already there as zeros:
        // "Small" gives 12.
        StoreU16(e + entry::kNameLength, uint16_t((element.name.size() + 1) * 2));
        e[entry::kType] = id == 0 ? kRoot : element.IsStorage() ? kStorage : kStream;
        e[entry::kColor] = entry.color;
        StoreU32(e + entry::kLeftSibling, entry.left);
        StoreU32(e + entry::kRightSibling, entry.right);
        StoreU32(e + entry::kChild, entry.child);
        std::memcpy(e + entry::kClsid, element.clsid.data(), element.clsid.size());
        StoreU32(e + entry::kStateBits, element.stateBits);
        StoreU64(e + entry::kCreationTime, element.creationTime);
        StoreU64(e + entry::kModifiedTime, element.modifiedTime);
        bool root = id == 0;
        // The root's start and size describe the mini stream, which has no entry of its own.
        // Without small streams they are the end mark and 0.
        StoreU32(e + entry::kStartSector,
                 root ? (miniStreamSize ? uint32_t(firstMiniStream) : kEndOfChain) : starts[id]);
        StoreU64(e + entry::kSize, root                  ? miniStreamSize
                                   : element.IsStorage() ? 0
                                                         : element.data.size());
    }

    const uint64_t perDifat = perSector - 1;
    for (uint64_t d = 0; d < difatSectors; ++d) {
        BYTE* s = sector(firstDifat + d);
        for (uint64_t i = 0; i < perDifat; ++i) {
            // The header lists the first 109 FAT sectors. With 127 slots per DIFAT sector, the
            // second one therefore begins with FAT sector 109 + 127 = 236.
            uint64_t index = kHeaderDifatEntries + d * perDifat + i;
            StoreU32(s + 4 * i, index < fatSectors ? uint32_t(firstFat + index) : kFreeSector);
        }
        // The last slot is not a FAT sector but the link to the next DIFAT sector.
        StoreU32(s + 4 * perDifat,
                 d + 1 < difatSectors ? uint32_t(firstDifat + d + 1) : kEndOfChain);
    }

    const int majorVersion = sectorShift_ == kVersion4SectorShift ? 4 : 3;
    header->assign(headerSpace, 0);
    BYTE* h = header->data();
    std::memcpy(h + header::kSignature, kSignature, sizeof kSignature);
    StoreU16(h + header::kMinorVersion, kMinorVersion);
    StoreU16(h + header::kMajorVersion, uint16_t(majorVersion));
    StoreU16(h + header::kByteOrder, kByteOrderMark);
    StoreU16(h + header::kSectorShift, uint16_t(sectorShift_));
    StoreU16(h + header::kMiniSectorShift, kMiniSectorShift);
    // The format demands 0 here in version 3, which has no count of directory sectors.
    StoreU32(h + header::kDirectorySectorCount, majorVersion == 4 ? uint32_t(directorySectors) : 0);
    StoreU32(h + header::kFatSectorCount, uint32_t(fatSectors));
    StoreU32(h + header::kFirstDirectorySector, uint32_t(firstDirectory));
    StoreU32(h + header::kMiniStreamCutoff, kMiniStreamCutoff);
    StoreU32(h + header::kFirstMiniFatSector,
             miniFatSectors ? uint32_t(firstMiniFat) : kEndOfChain);
    StoreU32(h + header::kMiniFatSectorCount, uint32_t(miniFatSectors));
    StoreU32(h + header::kFirstDifatSector, difatSectors ? uint32_t(firstDifat) : kEndOfChain);
    StoreU32(h + header::kDifatSectorCount, uint32_t(difatSectors));
    for (uint64_t i = 0; i < kHeaderDifatEntries; ++i)
        StoreU32(h + header::kDifat + 4 * i, i < fatSectors ? uint32_t(firstFat + i) : kFreeSector);
    return S_OK;
}

// `*file` is replaced only at the very end, so it keeps its old contents on every failure.
HRESULT WriteCompoundFile(const Element& root, std::vector<BYTE>* file, int sectorShift) {
    if (!file)
        return STG_E_INVALIDPOINTER;
    // A directory entry takes 128 bytes, so with a shift below 7 not even one would fit into a
    // sector.
    if (sectorShift < 7 || sectorShift > kVersion4SectorShift)
        return STG_E_INVALIDPARAMETER;
    try {
        CompoundLayout layout(root, sectorShift);
        if (HRESULT hr = layout.Check(); FAILED(hr))
            return hr;
        // Each large stream in sectors of its own, one after the other.
        const uint64_t sectorSize = uint64_t(1) << sectorShift;
        // Leaves room for the header, which can be filled in only after Finish.
        std::vector<BYTE> bytes(HeaderSpace(sectorShift));
        std::map<const Element*, std::vector<FileExtent>> placed;
        for (const Element* stream : layout.LargeStreams()) {
            uint64_t offset = bytes.size();
            uint64_t size = stream->data.size();
            // Rounding up to whole sectors puts the next stream on a boundary and keeps the final
            // size valid as `dataEnd`.
            bytes.resize(offset + CeilDiv(size, sectorSize) * sectorSize);
            size_t read = 0;
            if (HRESULT hr = stream->data.Read(0, bytes.data() + offset, size, &read); FAILED(hr))
                return hr;
            // Records the true size, not the rounded one, because Finish compares it with the
            // stream's size.
            placed[stream] = {{offset, size}};
        }
        std::vector<BYTE> header, tail;
        // Finish asks only for the streams that LargeStreams returned, so at() finds each of them.
        HRESULT hr = layout.Finish(
            bytes.size(), [&](const Element& stream) -> const auto& { return placed.at(&stream); },
            &header, &tail);
        if (FAILED(hr))
            return hr;
        std::memcpy(bytes.data(), header.data(), header.size());
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        *file = std::move(bytes);
        return S_OK;
    } catch (const std::bad_alloc&) {
        return STG_E_INSUFFICIENTMEMORY;
    }
}
