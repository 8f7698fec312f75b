#include "platform/storage/compoundreader.h"

#include "platform/storage/compoundformat.h"
#include "platform/storage/sectortable.h"

#include <cstring>
#include <new>
#include <optional>

using namespace cfb;

namespace {

[[noreturn]] void BadHeader(std::string problem) {
    throw FormatError{STG_E_INVALIDHEADER, std::move(problem)};
}

struct DirectoryEntry {
    std::u16string name;
    BYTE type = kUnallocated;
    uint32_t left = kNoStream;
    uint32_t right = kNoStream;
    uint32_t child = kNoStream;
    CLSIDBytes clsid{};
    DWORD stateBits = 0;
    uint64_t creationTime = 0;
    uint64_t modifiedTime = 0;
    uint32_t startSector = kEndOfChain;
    uint64_t size = 0;
};

class CompoundFileReader {
public:
    CompoundFileReader(std::span<const BYTE> file, const CompoundReadOptions& options)
        : file_(file), options_(options) {}

    CompoundFileContents Read() {
        ReadHeader();
        ReadFat();
        ReadDirectory();
        auto root = BuildTree();
        ReadMiniStream();
        for (auto& [element, entry] : streams_)
            element->data = StreamData(entry);
        return CompoundFileContents{root, majorVersion_, sectorShift_};
    }

private:
    void ReadHeader() {
        if (file_.size() < sizeof kSignature || std::memcmp(file_.data(), kSignature, 8) != 0)
            throw FormatError{STG_E_FILEALREADYEXISTS, "not a compound file"};
        if (file_.size() < kHeaderSize)
            Corrupt("file ends inside its header");
        const BYTE* h = file_.data();
        if (LoadU16(h + header::kByteOrder) != kByteOrderMark)
            BadHeader("unknown byte order");
        majorVersion_ = LoadU16(h + header::kMajorVersion);
        sectorShift_ = LoadU16(h + header::kSectorShift);
        bool known = (majorVersion_ == 3 && sectorShift_ == kVersion3SectorShift) ||
                     (majorVersion_ == 4 && sectorShift_ == kVersion4SectorShift) ||
                     (majorVersion_ == 3 && options_.extraSectorShift >= 7 &&
                      options_.extraSectorShift <= 12 && sectorShift_ == options_.extraSectorShift);
        if (!known)
            BadHeader("unknown version or sector size");
        if (LoadU16(h + header::kMiniSectorShift) != kMiniSectorShift ||
            LoadU32(h + header::kMiniStreamCutoff) != kMiniStreamCutoff)
            BadHeader("unknown mini sector size or mini stream cutoff");
        sectorSize_ = 1u << sectorShift_;
        headerSpace_ = HeaderSpace(sectorShift_);
        if (file_.size() < headerSpace_)
            Corrupt("file ends inside its header");
        // A last sector cut short still counts; reading past the file's end fails.
        uint64_t sectors = (file_.size() - headerSpace_ + sectorSize_ - 1) >> sectorShift_;
        sectorCount_ = uint32_t(std::min<uint64_t>(sectors, uint64_t(kMaxRegularSector) + 1));
    }

    // `length` bytes from the start of a sector, all inside the file.
    const BYTE* SectorBytes(uint32_t sector, size_t length) const {
        uint64_t offset = headerSpace_ + (uint64_t(sector) << sectorShift_);
        if (offset + length > file_.size())
            Corrupt("file ends inside a sector it uses");
        return file_.data() + offset;
    }

    void ReadFat() {
        const BYTE* h = file_.data();
        uint32_t fatSectorCount = LoadU32(h + header::kFatSectorCount);
        if (fatSectorCount == 0 || fatSectorCount > sectorCount_)
            Corrupt("FAT sector count does not fit the file");
        fat_.emplace("FAT", sectorCount_);
        std::vector<uint32_t> fatSectors;
        fatSectors.reserve(fatSectorCount);
        for (size_t i = 0; i < kHeaderDifatEntries && fatSectors.size() < fatSectorCount; ++i)
            fatSectors.push_back(LoadU32(h + header::kDifat + 4 * i));
        uint32_t difatOwner = fat_->NewOwner();
        uint32_t perDifatSector = sectorSize_ / 4 - 1;
        uint32_t difat = LoadU32(h + header::kFirstDifatSector);
        while (fatSectors.size() < fatSectorCount) {
            if (difat > kMaxRegularSector)
                Corrupt("DIFAT chain ends before the last FAT sector");
            fat_->Claim(difat, difatOwner, "DIFAT chain");
            const BYTE* d = SectorBytes(difat, sectorSize_);
            for (uint32_t i = 0; i < perDifatSector && fatSectors.size() < fatSectorCount; ++i)
                fatSectors.push_back(LoadU32(d + 4 * i));
            difat = LoadU32(d + 4 * perDifatSector);
        }
        uint32_t fatOwner = fat_->NewOwner();
        std::vector<uint32_t> next;
        next.reserve(size_t(fatSectorCount) * (sectorSize_ / 4));
        for (uint32_t sector : fatSectors) {
            if (sector > kMaxRegularSector)
                Corrupt("FAT sector missing from the DIFAT");
            fat_->Claim(sector, fatOwner, "list of FAT sectors");
            const BYTE* f = SectorBytes(sector, sectorSize_);
            for (uint32_t i = 0; i < sectorSize_ / 4; ++i)
                next.push_back(LoadU32(f + 4 * i));
        }
        fat_->SetNext(std::move(next));
    }

    void ReadDirectory() {
        directory_ =
            fat_->Chain(LoadU32(file_.data() + header::kFirstDirectorySector), "directory chain");
        entryCount_ = uint64_t(directory_.size()) * (sectorSize_ / kDirectoryEntrySize);
        if (entryCount_ == 0)
            Corrupt("directory is empty");
    }

    DirectoryEntry Entry(uint32_t id) const {
        uint32_t perSector = sectorSize_ / kDirectoryEntrySize;
        const BYTE* e = SectorBytes(directory_[id / perSector], sectorSize_) +
                        (id % perSector) * kDirectoryEntrySize;
        DirectoryEntry entry;
        entry.type = e[entry::kType];
        uint16_t nameBytes = LoadU16(e + entry::kNameLength);
        if (entry.type != kUnallocated) {
            if (nameBytes < 2 || nameBytes > 64 || nameBytes % 2 != 0)
                Corrupt("directory entry with a bad name length");
            for (size_t i = 0; i + 1 < nameBytes / 2u; ++i)
                entry.name.push_back(char16_t(LoadU16(e + entry::kName + 2 * i)));
        }
        entry.left = LoadU32(e + entry::kLeftSibling);
        entry.right = LoadU32(e + entry::kRightSibling);
        entry.child = LoadU32(e + entry::kChild);
        std::memcpy(entry.clsid.data(), e + entry::kClsid, entry.clsid.size());
        entry.stateBits = LoadU32(e + entry::kStateBits);
        entry.creationTime = LoadU64(e + entry::kCreationTime);
        entry.modifiedTime = LoadU64(e + entry::kModifiedTime);
        entry.startSector = LoadU32(e + entry::kStartSector);
        entry.size = LoadU64(e + entry::kSize);
        // Version 3 writers may leave garbage in the high half of the size.
        if (majorVersion_ == 3)
            entry.size &= 0xFFFFFFFF;
        return entry;
    }

    static std::shared_ptr<Element> MakeElement(const DirectoryEntry& entry) {
        auto kind = entry.type == kStream ? Element::Kind::Stream : Element::Kind::Storage;
        auto element = std::make_shared<Element>(kind, entry.name);
        element->clsid = entry.clsid;
        element->stateBits = entry.stateBits;
        element->creationTime = entry.creationTime;
        element->modifiedTime = entry.modifiedTime;
        return element;
    }

    // Walks each storage's sibling tree without recursion; every entry may
    // be reached once, which bounds the walk by the directory's size.
    std::shared_ptr<Element> BuildTree() {
        DirectoryEntry rootEntry = Entry(0);
        if (rootEntry.type != kRoot)
            Corrupt("first directory entry is not the root");
        rootEntry_ = rootEntry;
        auto root = MakeElement(rootEntry);
        std::vector<bool> reached(entryCount_, false);
        reached[0] = true;
        struct Pending {
            Element* storage;
            uint32_t firstEntry;
            int depth;
        };
        std::vector<Pending> storages{{root.get(), rootEntry.child, 0}};
        while (!storages.empty()) {
            Pending storage = storages.back();
            storages.pop_back();
            std::vector<uint32_t> siblings{storage.firstEntry};
            while (!siblings.empty()) {
                uint32_t id = siblings.back();
                siblings.pop_back();
                if (id == kNoStream)
                    continue;
                if (id >= entryCount_)
                    Corrupt("directory entry number past the end of the directory");
                if (reached[id])
                    Corrupt("directory tree loops or shares an entry");
                reached[id] = true;
                DirectoryEntry entry = Entry(id);
                if (entry.type != kStorage && entry.type != kStream)
                    Corrupt("directory tree reaches an entry that is no storage or stream");
                auto element = MakeElement(entry);
                if (!storage.storage->children.emplace(entry.name, element).second)
                    Corrupt("two elements of one storage have the same name");
                siblings.push_back(entry.left);
                siblings.push_back(entry.right);
                if (entry.type == kStorage) {
                    if (storage.depth + 1 > kMaxStorageDepth)
                        Corrupt("storages nested too deeply");
                    storages.push_back({element.get(), entry.child, storage.depth + 1});
                } else {
                    streams_.emplace_back(element.get(), entry);
                }
            }
        }
        return root;
    }

    void ReadMiniStream() {
        if (rootEntry_.size == 0)
            return;
        miniStream_ = FatStreamData(rootEntry_, "mini stream chain");
        uint32_t firstMiniFat = LoadU32(file_.data() + header::kFirstMiniFatSector);
        std::vector<uint32_t> next;
        if (firstMiniFat != kEndOfChain) {
            for (uint32_t sector : fat_->Chain(firstMiniFat, "mini FAT chain")) {
                const BYTE* m = SectorBytes(sector, sectorSize_);
                for (uint32_t i = 0; i < sectorSize_ / 4; ++i)
                    next.push_back(LoadU32(m + 4 * i));
            }
        }
        uint64_t miniSectors = (miniStream_.size() + kMiniSectorSize - 1) / kMiniSectorSize;
        miniFat_.emplace("mini FAT", uint32_t(miniSectors));
        miniFat_->SetNext(std::move(next));
    }

    std::vector<BYTE> StreamData(const DirectoryEntry& entry) {
        if (entry.size == 0)
            return {};
        if (entry.size >= kMiniStreamCutoff)
            return FatStreamData(entry, "stream chain");
        if (!miniFat_)
            Corrupt("small stream without a mini stream");
        auto chain = miniFat_->Chain(entry.startSector, "small stream chain");
        return Gather(chain, entry.size, kMiniSectorSize, [&](uint32_t sector, size_t length) {
            uint64_t offset = uint64_t(sector) * kMiniSectorSize;
            if (offset + length > miniStream_.size())
                Corrupt("mini stream ends inside a mini sector it uses");
            return miniStream_.data() + offset;
        });
    }

    std::vector<BYTE> FatStreamData(const DirectoryEntry& entry, const std::string& what) {
        auto chain = fat_->Chain(entry.startSector, what);
        return Gather(chain, entry.size, sectorSize_,
                      [&](uint32_t sector, size_t length) { return SectorBytes(sector, length); });
    }

    // The chain's sectors hold the data; a size beyond the chain is damage,
    // found before any memory is taken for it.
    template <typename SectorData>
    static std::vector<BYTE> Gather(const std::vector<uint32_t>& chain, uint64_t size,
                                    uint32_t sectorSize, SectorData sectorData) {
        if (size > uint64_t(chain.size()) * sectorSize)
            Corrupt("stream size exceeds its chain");
        std::vector<BYTE> data;
        data.reserve(size);
        // Consecutive sectors lie side by side: each run is copied at once.
        for (size_t i = 0; data.size() < size;) {
            size_t run = 1;
            while (i + run < chain.size() && chain[i + run] == chain[i] + run)
                ++run;
            size_t length = std::min<uint64_t>(uint64_t(run) * sectorSize, size - data.size());
            const BYTE* bytes = sectorData(chain[i], length);
            data.insert(data.end(), bytes, bytes + length);
            i += run;
        }
        return data;
    }

    std::span<const BYTE> file_;
    CompoundReadOptions options_;
    int majorVersion_ = 0;
    int sectorShift_ = 0;
    uint32_t sectorSize_ = 0;
    size_t headerSpace_ = 0;
    uint32_t sectorCount_ = 0;
    std::optional<SectorTable> fat_;
    std::vector<uint32_t> directory_;
    uint64_t entryCount_ = 0;
    DirectoryEntry rootEntry_;
    std::vector<std::pair<Element*, DirectoryEntry>> streams_;
    std::vector<BYTE> miniStream_;
    std::optional<SectorTable> miniFat_;
};

} // namespace

HRESULT ReadCompoundFile(std::span<const BYTE> file, CompoundFileContents* contents,
                         std::string* problem, const CompoundReadOptions& options) {
    if (!contents)
        return STG_E_INVALIDPOINTER;
    try {
        *contents = CompoundFileReader(file, options).Read();
        return S_OK;
    } catch (const FormatError& e) {
        if (problem)
            *problem = e.problem;
        return e.hr;
    } catch (const std::bad_alloc&) {
        if (problem)
            *problem = "out of memory";
        return STG_E_INSUFFICIENTMEMORY;
    }
}
