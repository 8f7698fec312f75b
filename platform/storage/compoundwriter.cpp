#include "platform/storage/compoundwriter.h"

#include "platform/storage/compoundformat.h"

#include <cstring>
#include <new>

using namespace cfb;

namespace {

uint64_t CeilDiv(uint64_t a, uint64_t b) {
    return (a + b - 1) / b;
}

// Lays the file out in this order: FAT, DIFAT, directory, mini FAT, mini
// stream, then each large stream.
class CompoundFileWriter {
public:
    CompoundFileWriter(const Element& root, int sectorShift)
        : sectorShift_(sectorShift), sectorSize_(1u << sectorShift),
          majorVersion_(sectorShift == kVersion4SectorShift ? 4 : 3) {
        entries_.push_back({&root});
        NumberChildren(0);
    }

    HRESULT Write(std::vector<BYTE>* file) {
        for (const Entry& entry : entries_) {
            if (entry.element->name.size() > kMaxElementNameLength)
                return STG_E_INVALIDNAME;
        }
        if (!PlaceStreams())
            return STG_E_MEDIUMFULL;
        file->assign(HeaderSpace(sectorShift_) + (size_t(sectorCount_) << sectorShift_), 0);
        file_ = file->data();
        WriteHeader();
        WriteFat();
        WriteDifat();
        WriteDirectory();
        WriteMiniFat();
        WriteStreamData();
        return S_OK;
    }

private:
    struct Entry {
        const Element* element;
        uint32_t left = kNoStream;
        uint32_t right = kNoStream;
        uint32_t child = kNoStream;
        BYTE color = kBlack;
        uint32_t start = kEndOfChain;
        uint64_t size = 0;
    };

    // Gives every child of a storage an entry number, in the format's order,
    // and hangs them below it as a balanced red-black tree.
    void NumberChildren(uint32_t storage) {
        std::vector<uint32_t> ids;
        for (const auto& [name, child] : entries_[storage].element->children) {
            ids.push_back(uint32_t(entries_.size()));
            entries_.push_back({child.get()});
        }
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
    uint32_t BuildTree(const std::vector<uint32_t>& ids, size_t begin, size_t end, int depth,
                       int redDepth) {
        if (begin >= end)
            return kNoStream;
        size_t middle = begin + (end - begin) / 2;
        Entry& entry = entries_[ids[middle]];
        entry.color = depth == redDepth ? kRed : kBlack;
        entry.left = BuildTree(ids, begin, middle, depth + 1, redDepth);
        entry.right = BuildTree(ids, middle + 1, end, depth + 1, redDepth);
        return ids[middle];
    }

    bool PlaceStreams() {
        uint64_t miniSectors = 0;
        uint64_t largeSectors = 0;
        for (Entry& entry : entries_) {
            if (entry.element->IsStorage()) {
                entry.start = 0; // the format wants zeros here
                continue;
            }
            entry.size = entry.element->data.size();
            if (majorVersion_ == 3 && entry.size > 0xFFFFFFFF)
                return false;
            if (entry.size == 0)
                continue;
            if (entry.size < kMiniStreamCutoff) {
                entry.start = uint32_t(miniSectors);
                miniSectors += CeilDiv(entry.size, kMiniSectorSize);
            } else {
                entry.start = uint32_t(largeSectors); // relative until the layout is known
                largeSectors += CeilDiv(entry.size, sectorSize_);
            }
        }
        uint32_t perSector = sectorSize_ / 4;
        miniStreamSize_ = miniSectors * kMiniSectorSize;
        directorySectors_ = CeilDiv(entries_.size() * kDirectoryEntrySize, sectorSize_);
        miniFatSectors_ = CeilDiv(miniSectors * 4, sectorSize_);
        miniStreamSectors_ = CeilDiv(miniStreamSize_, sectorSize_);
        uint64_t dataSectors =
            directorySectors_ + miniFatSectors_ + miniStreamSectors_ + largeSectors;
        uint64_t fat = 0, difat = 0;
        for (;;) {
            uint64_t neededFat = CeilDiv(dataSectors + fat + difat, perSector);
            uint64_t neededDifat = neededFat > kHeaderDifatEntries
                                       ? CeilDiv(neededFat - kHeaderDifatEntries, perSector - 1)
                                       : 0;
            if (neededFat == fat && neededDifat == difat)
                break;
            fat = neededFat;
            difat = neededDifat;
        }
        uint64_t total = fat + difat + dataSectors;
        if (total > kMaxRegularSector)
            return false;
        fatSectors_ = uint32_t(fat);
        difatSectors_ = uint32_t(difat);
        sectorCount_ = uint32_t(total);
        firstDirectory_ = fatSectors_ + difatSectors_;
        firstMiniFat_ = firstDirectory_ + uint32_t(directorySectors_);
        firstMiniStream_ = firstMiniFat_ + uint32_t(miniFatSectors_);
        uint32_t firstLarge = firstMiniStream_ + uint32_t(miniStreamSectors_);
        for (Entry& entry : entries_) {
            if (!entry.element->IsStorage() && entry.size >= kMiniStreamCutoff)
                entry.start += firstLarge;
        }
        entries_[0].start = miniStreamSize_ ? firstMiniStream_ : kEndOfChain;
        entries_[0].size = miniStreamSize_;
        return true;
    }

    BYTE* Sector(uint32_t sector) const {
        return file_ + HeaderSpace(sectorShift_) + (size_t(sector) << sectorShift_);
    }

    uint32_t FatSectorNumber(uint32_t index) const { return index; }
    uint32_t DifatSectorNumber(uint32_t index) const { return fatSectors_ + index; }

    void WriteHeader() {
        BYTE* h = file_;
        std::memcpy(h + header::kSignature, kSignature, sizeof kSignature);
        StoreU16(h + header::kMinorVersion, kMinorVersion);
        StoreU16(h + header::kMajorVersion, uint16_t(majorVersion_));
        StoreU16(h + header::kByteOrder, kByteOrderMark);
        StoreU16(h + header::kSectorShift, uint16_t(sectorShift_));
        StoreU16(h + header::kMiniSectorShift, kMiniSectorShift);
        StoreU32(h + header::kDirectorySectorCount,
                 majorVersion_ == 4 ? uint32_t(directorySectors_) : 0);
        StoreU32(h + header::kFatSectorCount, fatSectors_);
        StoreU32(h + header::kFirstDirectorySector, firstDirectory_);
        StoreU32(h + header::kMiniStreamCutoff, kMiniStreamCutoff);
        StoreU32(h + header::kFirstMiniFatSector, miniFatSectors_ ? firstMiniFat_ : kEndOfChain);
        StoreU32(h + header::kMiniFatSectorCount, uint32_t(miniFatSectors_));
        StoreU32(h + header::kFirstDifatSector, difatSectors_ ? DifatSectorNumber(0) : kEndOfChain);
        StoreU32(h + header::kDifatSectorCount, difatSectors_);
        for (uint32_t i = 0; i < kHeaderDifatEntries; ++i)
            StoreU32(h + header::kDifat + 4 * i,
                     i < fatSectors_ ? FatSectorNumber(i) : kFreeSector);
    }

    // Entries of a table that spans `sectors` sectors from `first`, free
    // until set.
    class Table {
    public:
        Table(const CompoundFileWriter& writer, uint32_t first, uint64_t sectors)
            : writer_(writer), first_(first) {
            for (uint64_t i = 0; i < sectors * writer.sectorSize_ / 4; ++i)
                Set(uint32_t(i), kFreeSector);
        }
        void Set(uint32_t index, uint32_t value) {
            uint32_t perSector = writer_.sectorSize_ / 4;
            StoreU32(writer_.Sector(first_ + index / perSector) + 4 * (index % perSector), value);
        }
        // A chain of `count` consecutive sectors from `start`.
        void SetRun(uint32_t start, uint64_t count, uint32_t value = kEndOfChain) {
            for (uint64_t i = 0; i < count; ++i)
                Set(uint32_t(start + i), i + 1 < count ? uint32_t(start + i + 1) : value);
        }

    private:
        const CompoundFileWriter& writer_;
        uint32_t first_;
    };

    void WriteFat() {
        Table fat(*this, FatSectorNumber(0), fatSectors_);
        for (uint32_t i = 0; i < fatSectors_; ++i)
            fat.Set(FatSectorNumber(i), kFatSector);
        for (uint32_t i = 0; i < difatSectors_; ++i)
            fat.Set(DifatSectorNumber(i), kDifatSector);
        fat.SetRun(firstDirectory_, directorySectors_);
        fat.SetRun(firstMiniFat_, miniFatSectors_);
        fat.SetRun(firstMiniStream_, miniStreamSectors_);
        for (const Entry& entry : entries_) {
            if (!entry.element->IsStorage() && entry.size >= kMiniStreamCutoff)
                fat.SetRun(entry.start, CeilDiv(entry.size, sectorSize_));
        }
    }

    void WriteDifat() {
        uint32_t perSector = sectorSize_ / 4 - 1;
        for (uint32_t d = 0; d < difatSectors_; ++d) {
            BYTE* sector = Sector(DifatSectorNumber(d));
            for (uint32_t i = 0; i < perSector; ++i) {
                uint64_t fatIndex = kHeaderDifatEntries + uint64_t(d) * perSector + i;
                StoreU32(sector + 4 * i, fatIndex < fatSectors_
                                             ? FatSectorNumber(uint32_t(fatIndex))
                                             : kFreeSector);
            }
            StoreU32(sector + 4 * perSector,
                     d + 1 < difatSectors_ ? DifatSectorNumber(d + 1) : kEndOfChain);
        }
    }

    void WriteDirectory() {
        uint32_t slots = uint32_t(directorySectors_ * sectorSize_ / kDirectoryEntrySize);
        for (uint32_t id = 0; id < slots; ++id) {
            BYTE* e = Sector(firstDirectory_ + id / (sectorSize_ / kDirectoryEntrySize)) +
                      (id % (sectorSize_ / kDirectoryEntrySize)) * kDirectoryEntrySize;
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
            StoreU32(e + entry::kStartSector, entry.start);
            StoreU64(e + entry::kSize, entry.size);
        }
    }

    void WriteMiniFat() {
        Table miniFat(*this, firstMiniFat_, miniFatSectors_);
        for (const Entry& entry : entries_) {
            if (!entry.element->IsStorage() && entry.size > 0 && entry.size < kMiniStreamCutoff)
                miniFat.SetRun(entry.start, CeilDiv(entry.size, kMiniSectorSize));
        }
    }

    void WriteStreamData() {
        for (const Entry& entry : entries_) {
            if (entry.element->IsStorage() || entry.size == 0)
                continue;
            BYTE* target = entry.size < kMiniStreamCutoff
                               ? Sector(firstMiniStream_) + size_t(entry.start) * kMiniSectorSize
                               : Sector(entry.start);
            std::memcpy(target, entry.element->data.data(), entry.size);
        }
    }

    int sectorShift_;
    uint32_t sectorSize_;
    int majorVersion_;
    std::vector<Entry> entries_;
    BYTE* file_ = nullptr;
    uint64_t miniStreamSize_ = 0;
    uint64_t directorySectors_ = 0;
    uint64_t miniFatSectors_ = 0;
    uint64_t miniStreamSectors_ = 0;
    uint32_t fatSectors_ = 0;
    uint32_t difatSectors_ = 0;
    uint32_t sectorCount_ = 0;
    uint32_t firstDirectory_ = 0;
    uint32_t firstMiniFat_ = 0;
    uint32_t firstMiniStream_ = 0;
};

} // namespace

HRESULT WriteCompoundFile(const Element& root, std::vector<BYTE>* file, int sectorShift) {
    if (!file)
        return STG_E_INVALIDPOINTER;
    if (sectorShift < 7 || sectorShift > kVersion4SectorShift)
        return STG_E_INVALIDPARAMETER;
    try {
        return CompoundFileWriter(root, sectorShift).Write(file);
    } catch (const std::bad_alloc&) {
        return STG_E_INSUFFICIENTMEMORY;
    }
}
