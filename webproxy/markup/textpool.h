#pragma once
// Memory for many short texts that are freed all at once: blocks of 16384
// characters handed out first-fit, so that one-character texts cost no
// allocation each.

#include <cstddef>
#include <string_view>
#include <vector>

class TextPool {
public:
    static constexpr size_t kBlockLength = 16384;

    struct Piece {
        char16_t* start;
        size_t length;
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
    char16_t* Allocate(size_t n);

    // A zero-terminated copy of the text in the pool.
    const char16_t* Copy(std::u16string_view text);

    // Frees every block.
    void Clear();

    const std::vector<Piece>& FreePieces() const { return free_; }
    size_t BlockCount() const { return blocks_.size(); }

private:
    struct Block {
        char16_t* start;
        size_t length;
    };
    std::vector<Block> blocks_;
    std::vector<Piece> free_;
};
