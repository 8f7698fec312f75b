/*
 * Hands out pieces of large blocks and gives whole blocks back to RecycledBlocks. Single texts are
 * never returned: a block goes only when ClearMarkedBelow finds its highest mark below the bound,
 * or with Clear. Each free piece names its block by index, so the two lists must change together.
 */
#include "webproxy/markup/textpool.h"

#include "webproxy/markup/recycledblocks.h"

#include <algorithm>

char16_t* TextPool::Allocate(size_t n, uint64_t mark) {
    for (auto it = free_.begin(); it != free_.end(); ++it) {
        if (it->length < n)
            continue;
        // Read now, since the piece is moved on or erased below.
        char16_t* start = it->start;
        Block& block = blocks_[it->block];
        block.newest = std::max(block.newest, mark);
        if (it->length - n >= 3) {
            it->start += n;
            it->length -= n;
        } else {
            free_.erase(it);
        }
        return start;
    }
    // A request for 16381 characters still shares a block, leaving 3; one for 16382 gets a block
    // of exactly its own size.
    const size_t length = n >= kBlockLength - 2 ? n : kBlockLength;
    char16_t* start = static_cast<char16_t*>(RecycledBlocks::Take(length * sizeof(char16_t)));
    blocks_.push_back({start, length, mark});
    if (length > n)
        free_.push_back({start + n, length - n, blocks_.size() - 1});
    return start;
}

const char16_t* TextPool::Copy(std::u16string_view text, uint64_t mark) {
    char16_t* copy = Allocate(text.size() + 1, mark);
    std::copy(text.begin(), text.end(), copy);
    copy[text.size()] = u'\0';
    return copy;
}

void TextPool::ClearMarkedBelow(uint64_t bound) {
    // Blocks kept move down; their pieces follow them.
    std::vector<size_t> moved(blocks_.size(), SIZE_MAX);
    size_t kept = 0;
    for (size_t i = 0; i < blocks_.size(); ++i) {
        // A mark equal to the bound keeps the block.
        if (blocks_[i].newest < bound) {
            RecycledBlocks::Give(blocks_[i].start, blocks_[i].length * sizeof(char16_t));
            continue;
        }
        moved[i] = kept;
        blocks_[kept++] = blocks_[i];
    }
    if (kept == blocks_.size())
        return;
    blocks_.resize(kept);
    // Must come before the renumbering: `moved` is indexed by the old block numbers.
    std::erase_if(free_, [&](const Piece& piece) { return moved[piece.block] == SIZE_MAX; });
    for (Piece& piece : free_)
        piece.block = moved[piece.block];
}

void TextPool::Clear() {
    free_.clear();
    for (const Block& block : blocks_)
        RecycledBlocks::Give(block.start, block.length * sizeof(char16_t));
    blocks_.clear();
}

TextPool::~TextPool() {
    Clear();
}
