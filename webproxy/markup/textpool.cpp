#include "webproxy/markup/textpool.h"

#include "webproxy/markup/recycledblocks.h"

#include <algorithm>

char16_t* TextPool::Allocate(size_t n) {
    for (auto it = free_.begin(); it != free_.end(); ++it) {
        if (it->length < n)
            continue;
        char16_t* start = it->start;
        if (it->length - n >= 3) {
            it->start += n;
            it->length -= n;
        } else {
            free_.erase(it);
        }
        return start;
    }
    const size_t length = n >= kBlockLength - 2 ? n : kBlockLength;
    char16_t* start = static_cast<char16_t*>(RecycledBlocks::Take(length * sizeof(char16_t)));
    blocks_.push_back({start, length});
    if (length > n)
        free_.push_back({start + n, length - n});
    return start;
}

const char16_t* TextPool::Copy(std::u16string_view text) {
    char16_t* copy = Allocate(text.size() + 1);
    std::copy(text.begin(), text.end(), copy);
    copy[text.size()] = u'\0';
    return copy;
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
