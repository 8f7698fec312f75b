#pragma once
// An array of plain values whose copies share one allocation until one of
// them changes: a copy costs a count, and the first change after it copies
// the values once. A document being saved keeps its sentences' word records
// this way while the user goes on editing them. Copies are made, changed
// and dropped on one thread; other threads may read a copy meanwhile.

#include <algorithm>
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

template <class T> class CopyOnWriteArray {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    CopyOnWriteArray() = default;
    CopyOnWriteArray(const CopyOnWriteArray& other) : fBlock(other.fBlock) {
        if (fBlock != nullptr)
            ++fBlock->users;
    }
    CopyOnWriteArray(CopyOnWriteArray&& other) noexcept
        : fBlock(std::exchange(other.fBlock, nullptr)) {}
    CopyOnWriteArray& operator=(CopyOnWriteArray other) noexcept {
        std::swap(fBlock, other.fBlock);
        return *this;
    }
    ~CopyOnWriteArray() { Release(); }

    size_t size() const { return fBlock != nullptr ? fBlock->size : 0; }
    bool empty() const { return size() == 0; }
    const T* data() const { return fBlock != nullptr ? fBlock->Values() : nullptr; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + size(); }
    // The values to change, this array's own from now on.
    T* MutableData() {
        Own(size());
        return fBlock != nullptr ? fBlock->Values() : nullptr;
    }

    // Room for `capacity` values without another allocation.
    void reserve(size_t capacity) { Own(capacity); }
    void Append(const T* values, size_t count) {
        if (count == 0)
            return;
        const size_t size = this->size();
        if (fBlock == nullptr || fBlock->users > 1 || size + count > fBlock->capacity)
            Own(std::max(size + count, 2 * size));
        std::copy(values, values + count, fBlock->Values() + size);
        fBlock->size += count;
    }
    void push_back(const T& value) { Append(&value, 1); }
    // Keeps the first `count` values.
    void Truncate(size_t count) {
        if (count < size()) {
            Own(size());
            fBlock->size = count;
        }
    }

private:
    struct Block {
        size_t users;
        size_t size;
        size_t capacity;
        T* Values() { return reinterpret_cast<T*>(this + 1); }
    };
    static_assert(sizeof(Block) % alignof(T) == 0);

    // Makes the values this array's alone, with room for `capacity`.
    void Own(size_t capacity) {
        const size_t size = this->size();
        if (fBlock != nullptr && fBlock->users == 1 && fBlock->capacity >= capacity)
            return;
        if (capacity == 0)
            return;
        capacity = std::max(capacity, size);
        void* memory = ::operator new(sizeof(Block) + capacity * sizeof(T));
        Block* const block = new (memory) Block{1, size, capacity};
        if (size > 0)
            std::copy(fBlock->Values(), fBlock->Values() + size, block->Values());
        Release();
        fBlock = block;
    }
    void Release() {
        if (fBlock != nullptr && --fBlock->users == 0)
            ::operator delete(fBlock);
        fBlock = nullptr;
    }

    Block* fBlock = nullptr;
};
