#include "platform/led/chunkedtext.h"

#include <algorithm>
#include <stdexcept>

ChunkedText::ChunkedText(size_t chunkSize) : fChunkSize(std::max<size_t>(chunkSize, 2)) {}

size_t ChunkedText::ChunkAt(size_t position) const {
    // The chunk holding `position`; the last chunk for the end of the text.
    auto it = std::upper_bound(fStarts.begin(), fStarts.end(), position);
    return it == fStarts.begin() ? 0 : static_cast<size_t>(it - fStarts.begin()) - 1;
}

size_t ChunkedText::GetCapacity() const {
    size_t capacity = 0;
    for (const std::u16string& chunk : fChunks) {
        capacity += chunk.capacity();
    }
    return capacity;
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
    const size_t chunksBefore = fChunks.size();
    const bool withinOneChunk = offset + remaining < fChunks[first].size();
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
    const size_t edited = first;
    first = first > 0 ? first - 1 : 0;
    MergeSmallNeighbours(first);
    if (withinOneChunk && fChunks.size() == chunksBefore) {
        ShiftStartsAfter(edited, size_t(0) - (to - from));
    } else {
        RecomputeStartsFrom(first);
    }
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
    size_t offset = position - fStarts[i];
    // Text put where a chunk starts joins the chunk before when it has room,
    // and text put where a full chunk ends joins the one after: typing on at
    // a chunk boundary fills a neighbour instead of splitting off chunks.
    if (offset == 0 && i > 0 && fChunks[i - 1].size() + count <= fChunkSize) {
        --i;
        offset = fChunks[i].size();
    } else if (offset == fChunks[i].size() && fChunks[i].size() + count > fChunkSize &&
               i + 1 < fChunks.size() && fChunks[i + 1].size() + count <= fChunkSize) {
        ++i;
        offset = 0;
    }
    std::u16string& chunk = fChunks[i];
    fLength += count;
    if (chunk.size() + count <= fChunkSize) {
        chunk.insert(offset, text, count);
        ShiftStartsAfter(i, count);
    } else {
        SpreadOver(i, offset, text, count);
        RecomputeStartsFrom(i);
    }
}

void ChunkedText::SpreadOver(size_t index, size_t offset, const char16_t* text, size_t count) {
    // The chunk's head, the new text and the chunk's tail are cut into
    // pieces of equal size, each at least half a chunk, so that no chunk is
    // left nearly empty and none keeps more room than it holds.
    const std::u16string old = std::move(fChunks[index]);
    const size_t total = old.size() + count;
    const size_t pieces = (total + fChunkSize - 1) / fChunkSize;
    std::vector<std::u16string> made(pieces);
    size_t done = 0;
    for (size_t p = 0; p < pieces; ++p) {
        size_t size = total / pieces + (p < total % pieces ? 1 : 0);
        std::u16string& piece = made[p];
        piece.reserve(size);
        // Whole runs of the three parts are copied at once.
        while (piece.size() < size) {
            size_t k = done + piece.size();
            size_t want = size - piece.size();
            if (k < offset) {
                size_t take = std::min(want, offset - k);
                piece.append(old, k, take);
            } else if (k < offset + count) {
                size_t take = std::min(want, offset + count - k);
                piece.append(text + (k - offset), take);
            } else {
                piece.append(old, k - count, want);
            }
        }
        done += size;
    }
    fChunks[index] = std::move(made[0]);
    fChunks.insert(fChunks.begin() + static_cast<std::ptrdiff_t>(index) + 1,
                   std::make_move_iterator(made.begin() + 1), std::make_move_iterator(made.end()));
    fStarts.insert(fStarts.begin() + static_cast<std::ptrdiff_t>(index) + 1, pieces - 1, 0);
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

void ChunkedText::ShiftStartsAfter(size_t index, size_t delta) {
    for (size_t i = index + 1; i < fStarts.size(); ++i) {
        fStarts[i] += delta;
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
