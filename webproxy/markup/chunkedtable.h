#pragma once
// A table of elements by index whose elements never move: they live in
// chunks of 2^kChunkShift, found through a directory without a lock and
// made under the owner's lock. A directory that grows is replaced, and the
// old one is kept until the table goes, so that a reader holding it stays
// safe. Elements start zeroed, unless the owner sets each one before it
// hands out its index and says so. A chunk whose elements nobody reads any
// more may be given back; one made again starts anew.

#include <atomic>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

template <class Element, size_t kChunkShift> class ChunkedTable {
public:
    static constexpr size_t kChunkLength = size_t(1) << kChunkShift;
    // Where chunks come from and go back to.
    using TakeChunk = void* (*)(size_t bytes);
    using GiveChunk = void (*)(void* chunk, size_t bytes);

    enum Start { Zeroed, SetBeforeRead };
    ChunkedTable(TakeChunk take, GiveChunk give, Start start = Zeroed)
        : take_(take), give_(give), start_(start) {}
    ~ChunkedTable() {
        if (Directory* directory = current_.load(std::memory_order_relaxed))
            for (size_t i = 0; i < directory->size; ++i)
                if (Element* chunk = directory->chunks[i].load(std::memory_order_relaxed))
                    give_(chunk, kChunkBytes);
    }
    ChunkedTable(const ChunkedTable&) = delete;
    ChunkedTable& operator=(const ChunkedTable&) = delete;

    // Null when the element's chunk has not been made. Safe from any thread.
    Element* Find(size_t index) const {
        const Directory* directory = current_.load(std::memory_order_acquire);
        const size_t chunk = index >> kChunkShift;
        if (!directory || chunk >= directory->size)
            return nullptr;
        Element* elements = directory->chunks[chunk].load(std::memory_order_acquire);
        return elements ? elements + (index & (kChunkLength - 1)) : nullptr;
    }

    // Makes the element's chunk when needed; the caller holds the owner's lock.
    Element& Make(size_t index) {
        if (Element* found = Find(index))
            return *found;
        const size_t chunk = index >> kChunkShift;
        Directory* directory = current_.load(std::memory_order_relaxed);
        if (!directory || chunk >= directory->size)
            directory = grow(chunk + 1);
        auto* elements = static_cast<Element*>(take_(kChunkBytes));
        if (start_ == Zeroed)
            std::memset(static_cast<void*>(elements), 0, kChunkBytes);
        directory->chunks[chunk].store(elements, std::memory_order_release);
        return elements[index & (kChunkLength - 1)];
    }

    // Gives chunk `chunk` back, when it was made; the caller holds the
    // owner's lock and no thread reads its elements any more.
    void Release(size_t chunk) {
        Directory* directory = current_.load(std::memory_order_relaxed);
        if (!directory || chunk >= directory->size)
            return;
        if (Element* elements = directory->chunks[chunk].exchange(nullptr))
            give_(elements, kChunkBytes);
    }

private:
    static constexpr size_t kChunkBytes = sizeof(Element) * kChunkLength;

    struct Directory {
        explicit Directory(size_t size) : size(size), chunks(new std::atomic<Element*>[size]) {
            for (size_t i = 0; i < size; ++i)
                chunks[i].store(nullptr, std::memory_order_relaxed);
        }
        size_t size;
        std::unique_ptr<std::atomic<Element*>[]> chunks;
    };

    Directory* grow(size_t needed) {
        const Directory* old = current_.load(std::memory_order_relaxed);
        size_t size = old ? old->size : 16;
        while (size < needed)
            size *= 2;
        auto grown = std::make_unique<Directory>(size);
        if (old)
            for (size_t i = 0; i < old->size; ++i)
                grown->chunks[i].store(old->chunks[i].load(std::memory_order_relaxed),
                                       std::memory_order_relaxed);
        Directory* published = grown.get();
        directories_.push_back(std::move(grown));
        current_.store(published, std::memory_order_release);
        return published;
    }

    TakeChunk take_;
    GiveChunk give_;
    Start start_;
    std::atomic<Directory*> current_{nullptr};
    std::vector<std::unique_ptr<Directory>> directories_;
};
