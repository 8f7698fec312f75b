/*
 * Edits stretches of text held in counted blocks, which several chunks and frozen views may share.
 * A frozen view copies no text: it counts itself on the block, and a chunk that is to write there
 * first moves its own units to a new block. Whoever gives up the last use of a block frees it.
 */
#include "platform/led/textchunk.h"

#include <algorithm>
#include <new>

TextChunk::TextChunk(Header* block, char16_t* data, size_t size)
    : fBlock(block), fData(data), fSize(size), fCapacity(size) {
    ++block->users;
}

TextChunk::Header* TextChunk::NewBlock(size_t units) {
    // Left uninitialised: every unit is written before it is read.
    void* memory = ::operator new(sizeof(Header) + units * sizeof(char16_t));
    // Both counts start at zero; whoever takes the block must add itself to the users.
    return new (memory) Header{0, units, 0};
}

void TextChunk::FreeBlock(Header* block) {
    ::operator delete(block);
}

std::vector<TextChunk> TextChunk::CutEvenly(size_t total, size_t pieces) {
    std::vector<TextChunk> chunks;
    // Returns before a block is made, as one without users would never be freed.
    if (pieces == 0)
        return chunks;
    chunks.reserve(pieces);
    Header* const block = NewBlock(total);
    char16_t* at = block->Units();
    for (size_t p = 0; p < pieces; ++p) {
        // The first pieces take the remainder: 10 units in 4 pieces give 3, 3, 2 and 2. Each has
        // no spare room, so text inserted later moves to a block of its own instead of running
        // into the next piece.
        const size_t size = total / pieces + (p < total % pieces ? 1 : 0);
        chunks.push_back(TextChunk(block, at, size));
        at += size;
    }
    return chunks;
}

size_t TextChunk::BlockUnits() const {
    return fBlock != nullptr ? fBlock->units : 0;
}

void TextChunk::Thaw(size_t capacity) {
    // The count is the block's, so a view of one chunk also makes its neighbours in the block move
    // before they write.
    if (fBlock == nullptr || fBlock->frozen == 0)
        return;
    Header* const block = NewBlock(capacity);
    std::copy(fData, fData + fSize, block->Units());
    Release();
    ++block->users;
    fBlock = block;
    fData = block->Units();
    fCapacity = capacity;
}

TextChunk::Frozen::Frozen(const TextChunk& chunk)
    : fBlock(chunk.fBlock), fData(chunk.fData), fSize(chunk.fSize) {
    if (fBlock != nullptr) {
        ++fBlock->users;
        ++fBlock->frozen;
    }
}

TextChunk::Frozen& TextChunk::Frozen::operator=(Frozen&& other) noexcept {
    if (this != &other) {
        Release();
        fBlock = std::exchange(other.fBlock, nullptr);
        fData = std::exchange(other.fData, nullptr);
        fSize = std::exchange(other.fSize, 0);
    }
    return *this;
}

void TextChunk::Frozen::Release() {
    if (fBlock == nullptr)
        return;
    --fBlock->frozen;
    if (--fBlock->users == 0)
        FreeBlock(fBlock);
    fBlock = nullptr;
}

void TextChunk::Insert(size_t offset, const char16_t* text, size_t count) {
    if (fSize + count <= fCapacity) {
        Thaw(fCapacity);
        // Copied from the back, as the units move right over themselves.
        std::copy_backward(fData + offset, fData + fSize, fData + fSize + count);
        std::copy(text, text + count, fData + offset);
        fSize += count;
        return;
    }
    // Room doubles as it grows, so typing on moves the units seldom.
    const size_t capacity = std::max(fSize + count, 2 * fCapacity);
    Header* const block = NewBlock(capacity);
    char16_t* const data = block->Units();
    std::copy(fData, fData + offset, data);
    std::copy(text, text + count, data + offset);
    std::copy(fData + offset, fData + fSize, data + offset + count);
    const size_t size = fSize + count;
    // Only now, since the copies above read the old block. It was not written to, so views of it
    // needed no thaw.
    Release();
    ++block->users;
    fBlock = block;
    fData = data;
    fSize = size;
    fCapacity = capacity;
}

void TextChunk::Erase(size_t offset, size_t count) {
    Thaw(fCapacity);
    std::copy(fData + offset + count, fData + fSize, fData + offset);
    fSize -= count;
}
