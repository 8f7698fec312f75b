/*
 * Parses a compound file into a tree of storages and streams. CompoundFileReader goes from header
 * to FAT to directory, builds the element tree while noting the streams, and fills in their data
 * last. Bytes come through a CompoundSource, which also decides how the data of large streams is
 * represented. Problems are thrown as FormatError at any depth, and ReadCompoundFile turns them
 * into an HRESULT and a message.
 */
#include "platform/storage/compoundreader.h"

#include "platform/storage/compoundformat.h"
#include "platform/storage/sectortable.h"

#include <cstring>
#include <new>
#include <optional>

using namespace cfb;

namespace {

// For header fields with values this reader does not support; Corrupt reports contradictions in
// the file's structure with a different result.
[[noreturn]] void BadHeader(std::string problem) {
    throw FormatError{STG_E_INVALIDHEADER, std::move(problem)};
}

// The decoded form of one 128-byte directory slot. Its sector and sibling numbers are as stored,
// and are checked only where they are followed.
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

// Reads through a CompoundSource; an I/O failure ends the reading with its result.
class CompoundFileReader {
public:
    // The source is kept by reference and must outlive the reader; its size is taken once and
    // bounds all later checks.
    CompoundFileReader(const CompoundSource& source, const CompoundReadOptions& options)
        : source_(source), size_(source.Size()), options_(options) {}

    CompoundFileContents Read() {
        // The order matters: the directory is found through the FAT, the mini stream through the
        // root entry that BuildTree stores, and small streams need the mini stream. Use a reader
        // for one Read only, since streams_ is never emptied.
        ReadHeader();
        ReadFat();
        ReadDirectory();
        auto root = BuildTree();
        ReadMiniStream();
        // The bare Element pointers in streams_ are valid here because root owns the whole tree.
        for (auto& [element, entry] : streams_)
            element->data = StreamOf(entry);
        return CompoundFileContents{root, majorVersion_, sectorShift_};
    }

private:
    void ReadAt(uint64_t offset, void* buffer, size_t count) const {
        // The source's own result is passed on, so an I/O error is not reported as a damaged file.
        if (HRESULT hr = source_.ReadAt(offset, buffer, count); FAILED(hr))
            throw FormatError{hr, "the file cannot be read"};
    }

    void ReadHeader() {
        size_t start = size_t(std::min<uint64_t>(size_, kHeaderSize));
        ReadAt(0, header_, start);
        // The signature is tested before the length: a 5-byte file is not a compound file, while a
        // 300-byte one with the right signature is a damaged one.
        if (start < sizeof kSignature || std::memcmp(header_, kSignature, 8) != 0)
            throw FormatError{STG_E_FILEALREADYEXISTS, "not a compound file"};
        if (size_ < kHeaderSize)
            Corrupt("file ends inside its header");
        const BYTE* h = header_;
        if (LoadU16(h + header::kByteOrder) != kByteOrderMark)
            BadHeader("unknown byte order");
        majorVersion_ = LoadU16(h + header::kMajorVersion);
        sectorShift_ = LoadU16(h + header::kSectorShift);
        // Besides the two standard pairings, the caller may admit one more sector size for version
        // 3. The lower limit of 7 means 128 bytes, the size of one directory entry; with less, a
        // sector would hold no entry.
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
        // This also keeps the subtraction below from wrapping around.
        if (size_ < headerSpace_)
            Corrupt("file ends inside its header");
        // A last sector cut short still counts; reading past the file's end fails.
        uint64_t sectors = (size_ - headerSpace_ + sectorSize_ - 1) >> sectorShift_;
        // Rounded up: 1000 bytes after the header make 2 sectors of 512. The cap makes the count
        // fit 32 bits and keeps the special sector numbers out of range.
        sectorCount_ = uint32_t(std::min<uint64_t>(sectors, uint64_t(kMaxRegularSector) + 1));
    }

    uint64_t SectorOffset(uint32_t sector) const {
        // Widened before the shift, as large sector numbers would overflow 32 bits.
        return headerSpace_ + (uint64_t(sector) << sectorShift_);
    }

    // The runs of consecutive sectors of a chain that hold its first `size`
    // bytes, all inside the file.
    std::vector<FileExtent> Extents(const std::vector<uint32_t>& chain, uint64_t size) const {
        // Because the chain covers the size, the loop below never indexes past its end.
        if (size > uint64_t(chain.size()) * sectorSize_)
            Corrupt("stream size exceeds its chain");
        std::vector<FileExtent> extents;
        uint64_t placed = 0;
        for (size_t i = 0; placed < size;) {
            // Adjacent sectors are merged into one extent. With 512-byte sectors, the chain 5, 6,
            // 7, 20 and a size of 1800 give 1536 bytes from sector 5 and 264 from sector 20.
            size_t run = 1;
            while (i + run < chain.size() && chain[i + run] == chain[i] + run)
                ++run;
            FileExtent extent{SectorOffset(chain[i]),
                              std::min<uint64_t>(uint64_t(run) * sectorSize_, size - placed)};
            // The last extent is already trimmed to the size, so a file cut short in its last
            // sector passes if the missing bytes are not needed.
            if (extent.end() > size_)
                Corrupt("file ends inside a sector it uses");
            extents.push_back(extent);
            placed += extent.length;
            i += run;
        }
        return extents;
    }

    // The bytes of whole sectors, in the order given.
    std::vector<BYTE> SectorBytes(const std::vector<uint32_t>& sectors) const {
        return ChainBytes(sectors, uint64_t(sectors.size()) * sectorSize_);
    }

    std::vector<BYTE> ChainBytes(const std::vector<uint32_t>& chain, uint64_t size) const {
        // Runs before the buffer is allocated, so a size larger than the chain is refused before
        // it can claim memory.
        std::vector<FileExtent> extents = Extents(chain, size);
        std::vector<BYTE> bytes(size);
        uint64_t done = 0;
        for (const FileExtent& extent : extents) {
            ReadAt(extent.offset, bytes.data() + done, extent.length);
            done += extent.length;
        }
        return bytes;
    }

    void ReadFat() {
        const BYTE* h = header_;
        uint32_t fatSectorCount = LoadU32(h + header::kFatSectorCount);
        // Bounds the count by the file's own sectors before it is used to reserve memory and to
        // drive the loops below.
        if (fatSectorCount == 0 || fatSectorCount > sectorCount_)
            Corrupt("FAT sector count does not fit the file");
        fat_.emplace("FAT", sectorCount_);
        std::vector<uint32_t> fatSectors;
        fatSectors.reserve(fatSectorCount);
        // The header lists the first 109 FAT sectors; only larger files need the DIFAT chain for
        // the rest.
        for (size_t i = 0; i < kHeaderDifatEntries && fatSectors.size() < fatSectorCount; ++i)
            fatSectors.push_back(LoadU32(h + header::kDifat + 4 * i));
        uint32_t difatOwner = fat_->NewOwner();
        // The last number in a DIFAT sector is the link to the next: 512 bytes hold 127 FAT
        // sectors and one link.
        uint32_t perDifatSector = sectorSize_ / 4 - 1;
        uint32_t difat = LoadU32(h + header::kFirstDifatSector);
        // Each pass adds FAT sectors until the count is reached, so the loop ends whatever the
        // links say.
        while (fatSectors.size() < fatSectorCount) {
            if (difat > kMaxRegularSector)
                Corrupt("DIFAT chain ends before the last FAT sector");
            fat_->Claim(difat, difatOwner, "DIFAT chain");
            std::vector<BYTE> sector = SectorBytes({difat});
            const BYTE* d = sector.data();
            for (uint32_t i = 0; i < perDifatSector && fatSectors.size() < fatSectorCount; ++i)
                fatSectors.push_back(LoadU32(d + 4 * i));
            difat = LoadU32(d + 4 * perDifatSector);
        }
        uint32_t fatOwner = fat_->NewOwner();
        for (uint32_t sector : fatSectors) {
            // Listed numbers are checked only here; an unused slot holds kFreeSector, which is
            // above the regular range.
            if (sector > kMaxRegularSector)
                Corrupt("FAT sector missing from the DIFAT");
            fat_->Claim(sector, fatOwner, "list of FAT sectors");
        }
        // Joined in list order, the FAT sectors form one array whose entry n belongs to sector n,
        // so fatSectors must not be reordered.
        fat_->SetNext(Entries(SectorBytes(fatSectors)));
    }

    static std::vector<uint32_t> Entries(const std::vector<BYTE>& bytes) {
        std::vector<uint32_t> entries(bytes.size() / 4);
        for (size_t i = 0; i < entries.size(); ++i)
            entries[i] = LoadU32(bytes.data() + 4 * i);
        return entries;
    }

    void ReadDirectory() {
        auto chain =
            fat_->Chain(LoadU32(header_ + header::kFirstDirectorySector), "directory chain");
        // Two sectors of 512 bytes give 8 entries. The count includes unused slots and is the
        // limit for entry numbers in BuildTree.
        entryCount_ = uint64_t(chain.size()) * (sectorSize_ / kDirectoryEntrySize);
        // BuildTree reads entry 0 without a check of its own and relies on this one.
        if (entryCount_ == 0)
            Corrupt("directory is empty");
        directory_ = SectorBytes(chain);
    }

    // Decodes one slot; id must be below entryCount_, which the caller checks.
    DirectoryEntry Entry(uint32_t id) const {
        const BYTE* e = directory_.data() + uint64_t(id) * kDirectoryEntrySize;
        DirectoryEntry entry;
        entry.type = e[entry::kType];
        uint16_t nameBytes = LoadU16(e + entry::kNameLength);
        if (entry.type != kUnallocated) {
            // The length is in bytes and includes the terminator, so 10 means 4 characters and 2
            // an empty name. Unused slots skip this check, as their length means nothing.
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

    // Copies the metadata only; a stream's data is added at the end of Read. The root counts as a
    // storage.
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
        // Marked from the start, so a link back to entry 0 is refused as a loop.
        reached[0] = true;
        // A storage whose children are still to be read. The pointer stays valid because the tree
        // already holds the element.
        struct Pending {
            Element* storage;
            uint32_t firstEntry;
            int depth;
        };
        std::vector<Pending> storages{{root.get(), rootEntry.child, 0}};
        while (!storages.empty()) {
            Pending storage = storages.back();
            storages.pop_back();
            // Holds entry numbers of one sibling tree still to be visited. A storage without
            // children starts with kNoStream, which is skipped.
            std::vector<uint32_t> siblings{storage.firstEntry};
            while (!siblings.empty()) {
                uint32_t id = siblings.back();
                siblings.pop_back();
                // Must come before the range check, which would otherwise take a missing sibling
                // for a damaged link.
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
                    // The root has depth 0, so a storage at exactly kMaxStorageDepth is accepted
                    // and one inside it is not.
                    if (storage.depth + 1 > kMaxStorageDepth)
                        Corrupt("storages nested too deeply");
                    storages.push_back({element.get(), entry.child, storage.depth + 1});
                } else {
                    // Only noted here, because the mini stream that small streams live in has not
                    // been read yet.
                    streams_.emplace_back(element.get(), entry);
                }
            }
        }
        return root;
    }

    void ReadMiniStream() {
        // The root entry's size and start sector describe the mini stream. When it is empty,
        // miniFat_ stays unset, which StreamOf uses to refuse small streams that have data.
        if (rootEntry_.size == 0)
            return;
        miniStream_ =
            ChainBytes(fat_->Chain(rootEntry_.startSector, "mini stream chain"), rootEntry_.size);
        uint32_t firstMiniFat = LoadU32(header_ + header::kFirstMiniFatSector);
        std::vector<uint32_t> next;
        if (firstMiniFat != kEndOfChain)
            next = Entries(SectorBytes(fat_->Chain(firstMiniFat, "mini FAT chain")));
        // Rounded up, so a mini stream of 100 bytes has 2 mini sectors, the second one partial.
        uint64_t miniSectors = (miniStream_.size() + kMiniSectorSize - 1) / kMiniSectorSize;
        miniFat_.emplace("mini FAT", uint32_t(miniSectors));
        miniFat_->SetNext(std::move(next));
    }

    ::StreamData StreamOf(const DirectoryEntry& entry) {
        // An empty stream has no chain, so its start sector is not looked at.
        if (entry.size == 0)
            return {};
        // The size alone decides where the data lies: 4096 bytes are in regular sectors, 4095 in
        // the mini stream.
        if (entry.size >= kMiniStreamCutoff) {
            auto chain = fat_->Chain(entry.startSector, "stream chain");
            // Large streams are handed over as checked extents, leaving it to the source whether
            // to copy their bytes now.
            return source_.StreamAt(Extents(chain, entry.size));
        }
        if (!miniFat_)
            Corrupt("small stream without a mini stream");
        auto chain = miniFat_->Chain(entry.startSector, "small stream chain");
        // Ensures that the loop below can gather all of entry.size before the chain runs out.
        if (entry.size > uint64_t(chain.size()) * kMiniSectorSize)
            Corrupt("stream size exceeds its chain");
        std::vector<BYTE> data;
        data.reserve(entry.size);
        for (uint32_t sector : chain) {
            uint64_t offset = uint64_t(sector) * kMiniSectorSize;
            // The last piece is shortened: a 100-byte stream takes 64 bytes and then 36.
            size_t length = size_t(std::min<uint64_t>(kMiniSectorSize, entry.size - data.size()));
            if (offset + length > miniStream_.size())
                Corrupt("mini stream ends inside a mini sector it uses");
            data.insert(data.end(), miniStream_.begin() + offset,
                        miniStream_.begin() + offset + length);
            // A chain may be longer than the size needs; the mini sectors beyond it are neither
            // checked nor copied.
            if (data.size() == entry.size)
                break;
        }
        return data;
    }

    const CompoundSource& source_;
    uint64_t size_;
    // Holds the first 512 bytes only, even when the header takes a 4096-byte sector.
    BYTE header_[kHeaderSize] = {};
    CompoundReadOptions options_;
    int majorVersion_ = 0;
    int sectorShift_ = 0;
    uint32_t sectorSize_ = 0;
    size_t headerSpace_ = 0;
    uint32_t sectorCount_ = 0;
    // Optional because the table can be made only once ReadHeader has counted the sectors.
    std::optional<SectorTable> fat_;
    std::vector<BYTE> directory_;
    uint64_t entryCount_ = 0;
    DirectoryEntry rootEntry_;
    // Streams found by BuildTree with their decoded entries, waiting for their data.
    std::vector<std::pair<Element*, DirectoryEntry>> streams_;
    std::vector<BYTE> miniStream_;
    std::optional<SectorTable> miniFat_;
};

} // namespace

namespace {

// A file held in memory, whose streams are copied out of it.
class MemorySource : public CompoundSource {
public:
    // Keeps only a view, so the bytes must stay in place while the source is in use.
    explicit MemorySource(std::span<const BYTE> bytes) : bytes_(bytes) {}
    uint64_t Size() const override { return bytes_.size(); }
    HRESULT ReadAt(uint64_t offset, void* buffer, size_t count) const override {
        // Does no range check; the caller must keep offset + count within Size(), as the reader
        // does by checking extents first.
        std::memcpy(buffer, bytes_.data() + offset, count);
        return S_OK;
    }
    StreamData StreamAt(std::vector<FileExtent> extents) const override {
        // Joins the extents into a buffer of its own, so the stream does not depend on the viewed
        // bytes afterwards.
        std::vector<BYTE> data;
        for (const FileExtent& extent : extents)
            data.insert(data.end(), bytes_.begin() + extent.offset, bytes_.begin() + extent.end());
        return data;
    }

private:
    std::span<const BYTE> bytes_;
};

} // namespace

HRESULT ReadCompoundFile(const CompoundSource& source, CompoundFileContents* contents,
                         std::string* problem, const CompoundReadOptions& options) {
    if (!contents)
        return STG_E_INVALIDPOINTER;
    try {
        *contents = CompoundFileReader(source, options).Read();
        return S_OK;
    } catch (const FormatError& e) {
        // The message is optional, and it is left untouched on success.
        if (problem)
            *problem = e.problem;
        return e.hr;
    } catch (const std::bad_alloc&) {
        if (problem)
            *problem = "out of memory";
        return STG_E_INSUFFICIENTMEMORY;
    }
}

HRESULT ReadCompoundFile(std::span<const BYTE> file, CompoundFileContents* contents,
                         std::string* problem, const CompoundReadOptions& options) {
    // The temporary source lasts until the call returns, which is enough because its streams are
    // copies.
    return ReadCompoundFile(MemorySource(file), contents, problem, options);
}

StreamData FileSource::StreamAt(std::vector<FileExtent> extents) const {
    // Copies no bytes itself, unlike MemorySource: the stream gets file_ and the list of extents.
    return StreamData(file_, std::move(extents));
}
