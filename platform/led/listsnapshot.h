#pragma once
// A copy of a list of listeners, to tell them in turn while the list itself
// may change. Such lists are short and are told at every edit: a short one
// is copied without an allocation.

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

template <class T, size_t kInline = 8> class ListSnapshot {
public:
    explicit ListSnapshot(const std::vector<T*>& list) : fSize(list.size()) {
        if (fSize > kInline)
            fHeap.assign(list.begin(), list.end());
        else
            std::copy(list.begin(), list.end(), fInline.begin());
    }
    ListSnapshot(const ListSnapshot&) = delete;
    ListSnapshot& operator=(const ListSnapshot&) = delete;

    T* const* begin() const { return fSize > kInline ? fHeap.data() : fInline.data(); }
    T* const* end() const { return begin() + fSize; }

private:
    size_t fSize;
    std::array<T*, kInline> fInline{};
    std::vector<T*> fHeap;
};
