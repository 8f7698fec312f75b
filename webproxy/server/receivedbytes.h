#pragma once
// The bytes of a response as they arrive, kept in blocks so that growing
// never moves what is held (a page of megabytes would otherwise be copied
// again at every doubling, into memory touched for the first time). The
// bytes before a point can be dropped when nobody reads them any more.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

class ReceivedBytes {
public:
    // Bytes per block; below the heap's threshold for mappings of their
    // own, so that blocks are reused from page to page.
    static constexpr size_t kBlockBytes = 64 * 1024;

    void Append(const char* bytes, size_t count);
    // Offsets in the whole response of the first byte held and of the end.
    uint64_t Begin() const { return blocks_.empty() ? end_ : blocks_.front().start; }
    uint64_t End() const { return end_; }
    // Copies up to `count` bytes from `offset` (between Begin and End);
    // returns how many.
    size_t CopyOut(uint64_t offset, char* destination, size_t count) const;
    // Drops the blocks that hold nothing from `offset` on.
    void DropBefore(uint64_t offset);

private:
    struct Block {
        uint64_t start;
        std::string bytes;
    };
    std::deque<Block> blocks_;
    uint64_t end_ = 0;
};
