#include "platform/led/chunkedtext.h"

#include <algorithm>
#include <stdexcept>

ChunkedText::ChunkedText(size_t chunkSize) : fChunkSize(std::max<size_t>(chunkSize, 2)) {}

size_t ChunkedText::ChunkAt(size_t position) const {
    // The chunk holding `position`; the last chunk for the end of the text.
    auto it = std::upper_bound(fStarts.begin(), fStarts.end(), position);
    return it == fStarts.begin() ? 0 : static_cast<size_t>(it - fStarts.begin()) - 1;
}

char16_t ChunkedText::CharAt(size_t position) const {
    if (position >= fLength) {
        throw std::out_of_range("ChunkedText::CharAt");
    }
    size_t i = ChunkAt(position);
    return fChunks[i][position - fStarts[i]];
}

void ChunkedText::CopyOut(size_t from, size_t count, char16_t* buffer) const {
    if (from > fLength || count > fLength - from) {
        throw std::out_of_range("ChunkedText::CopyOut");
    }
    VisitChunks(from, [&](size_t start, const char16_t* data, size_t size) {
        if (count == 0) {
            return false;
        }
        size_t offset = from - start;
        size_t take = std::min(count, size - offset);
        std::copy(data + offset, data + offset + take, buffer);
        buffer += take;
        from += take;
        count -= take;
        return true;
    });
}

void ChunkedText::Replace(size_t from, size_t to, const char16_t* text, size_t count) {
    if (from > to || to > fLength) {
        throw std::out_of_range("ChunkedText::Replace");
    }
    Erase(from, to);
    Insert(from, text, count);
}

void ChunkedText::Erase(size_t from, size_t to) {
    if (from == to) {
        return;
    }
    size_t first = ChunkAt(from);
    size_t i = first;
    size_t offset = from - fStarts[i];
    size_t remaining = to - from;
    while (remaining > 0) {
        size_t take = std::min(remaining, fChunks[i].size() - offset);
        fChunks[i].erase(offset, take);
        remaining -= take;
        if (fChunks[i].empty()) {
            fChunks.erase(fChunks.begin() + static_cast<std::ptrdiff_t>(i));
            fStarts.erase(fStarts.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
        offset = 0;
    }
    fLength -= to - from;
    first = first > 0 ? first - 1 : 0;
    MergeSmallNeighbours(first);
    RecomputeStartsFrom(first);
}

void ChunkedText::Insert(size_t position, const char16_t* text, size_t count) {
    if (count == 0) {
        return;
    }
    if (fChunks.empty()) {
        fChunks.emplace_back();
        fStarts.push_back(0);
    }
    size_t i = ChunkAt(position);
    std::u16string& chunk = fChunks[i];
    size_t offset = position - fStarts[i];
    if (chunk.size() + count <= fChunkSize) {
        chunk.insert(offset, text, count);
    } else {
        // Cut the chunk at the insertion point, fill it up, put the rest of
        // the text in full chunks and the cut-off tail in a chunk of its own.
        std::u16string tail = chunk.substr(offset);
        chunk.erase(offset);
        size_t take = std::min(count, fChunkSize - chunk.size());
        chunk.append(text, take);
        std::vector<std::u16string> added;
        for (size_t done = take; done < count; done += fChunkSize) {
            added.emplace_back(text + done, std::min(fChunkSize, count - done));
        }
        if (!tail.empty()) {
            added.push_back(std::move(tail));
        }
        fChunks.insert(fChunks.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                       std::make_move_iterator(added.begin()),
                       std::make_move_iterator(added.end()));
        fStarts.insert(fStarts.begin() + static_cast<std::ptrdiff_t>(i) + 1, added.size(), 0);
        if (fChunks[i].empty()) {
            fChunks.erase(fChunks.begin() + static_cast<std::ptrdiff_t>(i));
            fStarts.erase(fStarts.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    fLength += count;
    RecomputeStartsFrom(i);
}

void ChunkedText::MergeSmallNeighbours(size_t index) {
    // Neighbours together under three quarters of a chunk become one, so the
    // chunk count stays proportional to the length without merging back and
    // forth at a chunk boundary.
    for (size_t i = index; i < fChunks.size() && i <= index + 1;) {
        if (i + 1 < fChunks.size() &&
            fChunks[i].size() + fChunks[i + 1].size() <= fChunkSize * 3 / 4) {
            fChunks[i] += fChunks[i + 1];
            fChunks.erase(fChunks.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            fStarts.erase(fStarts.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        } else {
            ++i;
        }
    }
}

void ChunkedText::RecomputeStartsFrom(size_t index) {
    if (index >= fChunks.size()) {
        return;
    }
    size_t start = index == 0 ? 0 : fStarts[index - 1] + fChunks[index - 1].size();
    for (size_t i = index; i < fChunks.size(); ++i) {
        fStarts[i] = start;
        start += fChunks[i].size();
    }
}
