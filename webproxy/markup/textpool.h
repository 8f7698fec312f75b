#pragma once
// Memory for many short texts that are freed all at once: blocks of 16384
// characters handed out first-fit, so that one-character texts cost no
// allocation each. A text may carry a mark (its token's serial): blocks
// whose texts all have marks below a bound can be freed before the rest.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class TextPool {
public:
    static constexpr size_t kBlockLength = 16384;

    struct Piece {
        char16_t* start;
        size_t length;
        size_t block; // the index of its block
    };

    TextPool() = default;
    ~TextPool();
    TextPool(const TextPool&) = delete;
    TextPool& operator=(const TextPool&) = delete;

    // Room for `n` characters. The first free piece of at least n is used:
    // its first n characters when 3 or more would be left over, else whole
    // (so the caller may own up to 2 more). With none, a new block of
    // kBlockLength (or exactly n when n >= kBlockLength - 2) is made and its
    // rest joins the end of the free list.
    char16_t* Allocate(size_t n, uint64_t mark = 0);

    // A zero-terminated copy of the text in the pool.
    const char16_t* Copy(std::u16string_view text, uint64_t mark = 0);

    // Frees the blocks whose texts all have marks below `bound`, with their
    // free pieces.
    void ClearMarkedBelow(uint64_t bound);
    // Frees every block.
    void Clear();

    const std::vector<Piece>& FreePieces() const { return free_; }
    size_t BlockCount() const { return blocks_.size(); }

private:
    struct Block {
        char16_t* start;
        size_t length;
        uint64_t newest; // the highest mark of its texts
    };
    std::vector<Block> blocks_;
    std::vector<Piece> free_;
};
