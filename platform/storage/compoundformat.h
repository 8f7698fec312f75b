#pragma once
// The layout of the compound file binary format: the header, the special
// sector numbers, the directory entry, and little-endian access to them.

#include "platform/win/wintypes.h"

#include "platform/win/hresult.h"

#include <string>

namespace cfb {

constexpr BYTE kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

constexpr uint32_t kMaxRegularSector = 0xFFFFFFFA;
constexpr uint32_t kDifatSector = 0xFFFFFFFC;
constexpr uint32_t kFatSector = 0xFFFFFFFD;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFreeSector = 0xFFFFFFFF;
constexpr uint32_t kNoStream = 0xFFFFFFFF;

constexpr uint16_t kByteOrderMark = 0xFFFE;
constexpr uint16_t kMinorVersion = 0x003E;
constexpr uint32_t kMiniStreamCutoff = 4096;
constexpr int kMiniSectorShift = 6;
constexpr uint32_t kMiniSectorSize = 1u << kMiniSectorShift;
constexpr int kVersion3SectorShift = 9;
constexpr int kVersion4SectorShift = 12;
constexpr size_t kHeaderSize = 512;
constexpr size_t kHeaderDifatEntries = 109;
constexpr size_t kDirectoryEntrySize = 128;

// Byte offsets in the header.
namespace header {
constexpr size_t kSignature = 0;
constexpr size_t kMinorVersion = 24;
constexpr size_t kMajorVersion = 26;
constexpr size_t kByteOrder = 28;
constexpr size_t kSectorShift = 30;
constexpr size_t kMiniSectorShift = 32;
constexpr size_t kDirectorySectorCount = 40;
constexpr size_t kFatSectorCount = 44;
constexpr size_t kFirstDirectorySector = 48;
constexpr size_t kMiniStreamCutoff = 56;
constexpr size_t kFirstMiniFatSector = 60;
constexpr size_t kMiniFatSectorCount = 64;
constexpr size_t kFirstDifatSector = 68;
constexpr size_t kDifatSectorCount = 72;
constexpr size_t kDifat = 76;
} // namespace header

// Byte offsets in a directory entry.
namespace entry {
constexpr size_t kName = 0;
constexpr size_t kNameLength = 64;
constexpr size_t kType = 66;
constexpr size_t kColor = 67;
constexpr size_t kLeftSibling = 68;
constexpr size_t kRightSibling = 72;
constexpr size_t kChild = 76;
constexpr size_t kClsid = 80;
constexpr size_t kStateBits = 96;
constexpr size_t kCreationTime = 100;
constexpr size_t kModifiedTime = 108;
constexpr size_t kStartSector = 116;
constexpr size_t kSize = 120;
} // namespace entry

enum EntryType : BYTE { kUnallocated = 0, kStorage = 1, kStream = 2, kRoot = 5 };
enum EntryColor : BYTE { kRed = 0, kBlack = 1 };

// The header takes one sector of its own, at least 512 bytes; sector n follows it.
constexpr size_t HeaderSpace(int sectorShift) {
    return (size_t(1) << sectorShift) > kHeaderSize ? (size_t(1) << sectorShift) : kHeaderSize;
}

inline uint16_t LoadU16(const BYTE* p) {
    return uint16_t(p[0] | p[1] << 8);
}
inline uint32_t LoadU32(const BYTE* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint64_t LoadU64(const BYTE* p) {
    return LoadU32(p) | uint64_t(LoadU32(p + 4)) << 32;
}

inline void StoreU16(BYTE* p, uint16_t v) {
    p[0] = BYTE(v);
    p[1] = BYTE(v >> 8);
}
inline void StoreU32(BYTE* p, uint32_t v) {
    StoreU16(p, uint16_t(v));
    StoreU16(p + 2, uint16_t(v >> 16));
}
inline void StoreU64(BYTE* p, uint64_t v) {
    StoreU32(p, uint32_t(v));
    StoreU32(p + 4, uint32_t(v >> 32));
}

// A damaged or unknown file, thrown inside the reader and turned into its
// HRESULT at the reader's edge.
struct FormatError {
    HRESULT hr;
    std::string problem;
};

[[noreturn]] inline void Corrupt(std::string problem) {
    throw FormatError{STG_E_DOCFILECORRUPT, std::move(problem)};
}

} // namespace cfb
