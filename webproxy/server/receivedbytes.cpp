#include "webproxy/server/receivedbytes.h"

#include <algorithm>
#include <cstring>

void ReceivedBytes::Append(const char* bytes, size_t count) {
    while (count > 0) {
        if (blocks_.empty() || blocks_.back().bytes.size() >= kBlockBytes) {
            // The first block grows with the response, so that a small page
            // takes little; the others are made whole at once.
            const bool first = blocks_.empty();
            blocks_.push_back({end_, {}});
            if (!first)
                blocks_.back().bytes.reserve(kBlockBytes);
        }
        std::string& last = blocks_.back().bytes;
        const size_t taken = std::min(count, kBlockBytes - last.size());
        last.append(bytes, taken);
        bytes += taken;
        count -= taken;
        end_ += taken;
    }
}

size_t ReceivedBytes::CopyOut(uint64_t offset, char* destination, size_t count) const {
    if (offset < Begin() || offset >= end_)
        return 0;
    // The last block that starts at or before the offset.
    auto block = std::upper_bound(blocks_.begin(), blocks_.end(), offset,
                                  [](uint64_t at, const Block& b) { return at < b.start; });
    size_t copied = 0;
    for (--block; block != blocks_.end() && copied < count; ++block) {
        const size_t from = size_t(offset + copied - block->start);
        const size_t n = std::min(count - copied, block->bytes.size() - from);
        std::memcpy(destination + copied, block->bytes.data() + from, n);
        copied += n;
    }
    return copied;
}

void ReceivedBytes::DropBefore(uint64_t offset) {
    while (!blocks_.empty() && blocks_.front().start + blocks_.front().bytes.size() <= offset)
        blocks_.pop_front();
}
