#pragma once
// The word records of a workspace as its "DictionarySourceInfo" stream holds
// them: a translated document has about a million, and decoding them all as
// it opens costs more than reading its texts. The stream's bytes are kept;
// each sentence keeps where its block starts, and its records are decoded
// the first time they are asked for or its text is edited.
//
// A block is (sentence index, record count, records); a record is its
// source ranges, its translation ranges (a count, then start and length
// pairs), the size of its shared part and the shared part (16 bytes or more
// give the dictionary entry). Every value is 32 bits, little-endian.

#include "editor/document/packedwordrecords.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <span>
#include <vector>

class KeptWordRecords {
public:
    // A sentence's mark where it keeps no block here.
    static constexpr uint32_t kNone = 0xFFFFFFFF;
    // Where a block's record count lies, with kVerbatim when its records
    // can be written back as they are: each lies within its sentence and
    // has a shared part of 16 bytes. Offsets are multiples of 4.
    static constexpr uint32_t kVerbatim = 1;

    // `size` bytes, read in place: a workspace has tens of megabytes of
    // them, which are not written twice.
    KeptWordRecords(std::unique_ptr<uint8_t[]> bytes, size_t size)
        : fData(std::move(bytes)), fBytes(fData.get(), size) {}

    // What walking the blocks finds without the document: each whole
    // block's place, and the farthest its records' ranges reach a side; the
    // fault that ended the walk, if one did. It reads only the bytes, so any
    // thread may walk them while the document's texts are being read.
    struct Walked {
        // A block with records; one without is only counted in `sentences`.
        struct Block {
            uint32_t sentence;
            // Where its record count lies.
            uint32_t at;
            uint32_t count;
            // (translation, source); a reach past 32 bits is kept as the
            // most 32 bits hold, which no text's length reaches.
            uint32_t reach[2];
            // Every record's shared part is the entry's size.
            bool entrySized;
        };
        std::vector<Block> blocks;
        // The sentences the blocks walked name: the last one's index and one.
        uint64_t sentences = 0;
        // Where the last whole block ends.
        size_t end = 0;
        std::exception_ptr fault;
    };
    // Waits until at least `wanted` bytes are in place, or no more will
    // come; returns how many are.
    using Arrived = std::function<size_t(size_t wanted)>;
    // Indexes rising, counts within the bytes. With `arrived`, the bytes are
    // still coming in and the walk follows them.
    Walked Walk(const Arrived& arrived = {}) const;

    // What Index asks of the document and tells it.
    struct Indexing {
        size_t sentences = 0;
        // The lengths of a sentence's texts (translation, source).
        std::function<void(uint32_t sentence, size_t lengths[2])> lengths;
        // A block whose records, or some of them, are kept for a sentence.
        std::function<void(uint32_t sentence, uint32_t mark)> keep;
        // A record left out: a range of it lies outside its sentence.
        std::function<void()> dropped;
        // The bytes of each block, once it is checked.
        std::function<void(uint64_t bytes)> progress;
    };
    // Checks the walked blocks in order as reading them would, without
    // decoding: sentence indexes below the count, every range within its
    // sentence's text. A block is kept only once it is whole; the first
    // fault, the walk's among them, throws (CONVERT10_E_STG_FMT for a
    // damaged stream), the blocks before it kept.
    void Index(const Walked& walked, const Indexing& indexing) const;

    // The records of the block at `mark`, relative to the sentence starts,
    // appended to `into`; those with a range beyond `lengths` (as Index
    // left them out) are not.
    void Decode(uint32_t mark, const size_t lengths[2], PackedWordRecords& into) const;
    // The block's count and records as they lie in the stream.
    std::span<const uint8_t> Block(uint32_t mark) const;
    static bool IsVerbatim(uint32_t mark) { return (mark & kVerbatim) != 0; }
    // All the kept bytes.
    size_t Size() const { return fBytes.size(); }

private:
    std::unique_ptr<uint8_t[]> fData;
    std::span<const uint8_t> fBytes;
};
