#pragma once
// One chunk of a chunked text: its units and the room it has for more.
// Chunks made together (a long insertion cut into pieces) share one
// allocation, which goes when the last of them does; a chunk that outgrows
// its room moves into memory of its own. A chunk can be frozen: while a
// Frozen handle holds its units (a document being saved aside), the chunk
// and its neighbours in the allocation copy their units into memory of
// their own before they next change them, so the handle costs no copy.

#include <cstddef>
#include <utility>
#include <vector>

class TextChunk {
    struct Header;

public:
    TextChunk() = default;
    // Inline: a text's chunks move along when one is added or taken out.
    TextChunk(TextChunk&& other) noexcept
        : fBlock(std::exchange(other.fBlock, nullptr)), fData(std::exchange(other.fData, nullptr)),
          fSize(std::exchange(other.fSize, 0)), fCapacity(std::exchange(other.fCapacity, 0)) {}
    TextChunk& operator=(TextChunk&& other) noexcept {
        if (this != &other) {
            Release();
            fBlock = std::exchange(other.fBlock, nullptr);
            fData = std::exchange(other.fData, nullptr);
            fSize = std::exchange(other.fSize, 0);
            fCapacity = std::exchange(other.fCapacity, 0);
        }
        return *this;
    }
    ~TextChunk() { Release(); }

    // `total` units cut into `pieces` chunks (the first total % pieces of
    // them one unit longer), lying one after the other in one allocation,
    // so that the units can be written at the first chunk's data() as one
    // run. Their units are not set.
    static std::vector<TextChunk> CutEvenly(size_t total, size_t pieces);

    size_t size() const { return fSize; }
    bool empty() const { return fSize == 0; }
    size_t capacity() const { return fCapacity; }
    const char16_t* data() const { return fData; }
    char16_t* data() { return fData; }
    char16_t operator[](size_t i) const { return fData[i]; }

    void Insert(size_t offset, const char16_t* text, size_t count);
    void Erase(size_t offset, size_t count);
    void Append(const TextChunk& other) { Insert(fSize, other.fData, other.fSize); }

    // The units as they are now, unchanged while the handle lives. Made and
    // dropped on the thread that edits the text; read on any.
    class Frozen {
    public:
        Frozen(Frozen&& other) noexcept
            : fBlock(std::exchange(other.fBlock, nullptr)),
              fData(std::exchange(other.fData, nullptr)), fSize(std::exchange(other.fSize, 0)) {}
        Frozen& operator=(Frozen&& other) noexcept;
        ~Frozen() { Release(); }
        const char16_t* data() const { return fData; }
        size_t size() const { return fSize; }

    private:
        friend class TextChunk;
        explicit Frozen(const TextChunk& chunk);
        void Release();

        Header* fBlock;
        const char16_t* fData;
        size_t fSize;
    };
    Frozen Freeze() const { return Frozen(*this); }

    // The allocation the chunk lies in and its size in units, shared or
    // not: what the chunk's memory costs.
    const void* Block() const { return fBlock; }
    size_t BlockUnits() const;

private:
    // Lies before the units of its allocation. `frozen`: the Frozen
    // handles among its users.
    struct Header {
        size_t users;
        size_t units;
        size_t frozen;
        char16_t* Units() { return reinterpret_cast<char16_t*>(this + 1); }
    };
    TextChunk(Header* block, char16_t* data, size_t size);
    static Header* NewBlock(size_t units);
    static void FreeBlock(Header* block);
    // Before the units change: a frozen chunk moves them into memory of its
    // own, `capacity` units large.
    void Thaw(size_t capacity);
    void Release() {
        if (fBlock != nullptr && --fBlock->users == 0)
            FreeBlock(fBlock);
        fBlock = nullptr;
    }

    Header* fBlock = nullptr;
    char16_t* fData = nullptr;
    size_t fSize = 0;
    size_t fCapacity = 0;
};
