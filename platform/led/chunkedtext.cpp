#include "platform/led/chunkedtext.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_set>

ChunkedText::ChunkedText(size_t chunkSize) : fChunkSize(std::max<size_t>(chunkSize, 2)) {}

size_t ChunkedText::ChunkAt(size_t position) const {
    // The chunk holding `position`; the last chunk for the end of the text.
    auto it = std::upper_bound(fStarts.begin(), fStarts.end(), position);
    return it == fStarts.begin() ? 0 : static_cast<size_t>(it - fStarts.begin()) - 1;
}

size_t ChunkedText::GetCapacity() const {
    size_t capacity = 0;
    std::unordered_set<const void*> counted;
    for (const TextChunk& chunk : fChunks) {
        if (counted.insert(chunk.Block()).second) {
            capacity += chunk.BlockUnits();
        }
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
    const size_t last = ChunkAt(to - 1);
    const size_t offset = from - fStarts[first];
    const size_t chunksBefore = fChunks.size();
    const bool withinOneChunk = offset + (to - from) < fChunks[first].size();
    // The first and last chunks lose their parts; the chunks left empty,
    // those between them included, go in one step.
    size_t emptied = first + 1;
    if (first == last) {
        fChunks[first].Erase(offset, to - from);
    } else {
        fChunks[first].Erase(offset, fChunks[first].size() - offset);
        fChunks[last].Erase(0, to - fStarts[last]);
    }
    if (fChunks[first].empty()) {
        emptied = first;
    }
    const size_t kept = fChunks[last].empty() ? last + 1 : last;
    if (emptied < kept) {
        fChunks.erase(fChunks.begin() + static_cast<std::ptrdiff_t>(emptied),
                      fChunks.begin() + static_cast<std::ptrdiff_t>(kept));
        fStarts.erase(fStarts.begin() + static_cast<std::ptrdiff_t>(emptied),
                      fStarts.begin() + static_cast<std::ptrdiff_t>(kept));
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
    TextChunk& chunk = fChunks[i];
    fLength += count;
    if (chunk.size() + count <= fChunkSize) {
        chunk.Insert(offset, text, count);
        ShiftStartsAfter(i, count);
    } else {
        SpreadOver(i, offset, text, count);
        RecomputeStartsFrom(i);
    }
}

std::vector<TextChunk> ChunkedText::NewRun(size_t count) const {
    return TextChunk::CutEvenly(count, (count + fChunkSize - 1) / fChunkSize);
}

void ChunkedText::SpreadOver(size_t index, size_t offset, const char16_t* text, size_t count) {
    // The chunk's head, the new text and the chunk's tail are cut into
    // pieces of equal size, each at least half a chunk, so that no chunk is
    // left nearly empty and none keeps more room than it holds.
    const TextChunk old = std::move(fChunks[index]);
    std::vector<TextChunk> made = NewRun(old.size() + count);
    char16_t* out = made.front().data();
    out = std::copy(old.data(), old.data() + offset, out);
    out = std::copy(text, text + count, out);
    std::copy(old.data() + offset, old.data() + old.size(), out);
    fChunks[index] = std::move(made[0]);
    fChunks.insert(fChunks.begin() + static_cast<std::ptrdiff_t>(index) + 1,
                   std::make_move_iterator(made.begin() + 1), std::make_move_iterator(made.end()));
    fStarts.insert(fStarts.begin() + static_cast<std::ptrdiff_t>(index) + 1, made.size() - 1, 0);
}

void ChunkedText::Append(std::vector<TextChunk> run) {
    const size_t last = fChunks.size();
    fChunks.reserve(last + run.size());
    fStarts.reserve(last + run.size());
    for (TextChunk& chunk : run) {
        fStarts.push_back(fLength);
        fLength += chunk.size();
        fChunks.push_back(std::move(chunk));
    }
    if (last > 0) {
        MergeSmallNeighbours(last - 1);
        RecomputeStartsFrom(last - 1);
    }
}

void ChunkedText::MergeSmallNeighbours(size_t index) {
    // Neighbours together under three quarters of a chunk become one, so the
    // chunk count stays proportional to the length without merging back and
    // forth at a chunk boundary.
    for (size_t i = index; i < fChunks.size() && i <= index + 1;) {
        if (i + 1 < fChunks.size() &&
            fChunks[i].size() + fChunks[i + 1].size() <= fChunkSize * 3 / 4) {
            fChunks[i].Append(fChunks[i + 1]);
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

FrozenText ChunkedText::Freeze() const {
    std::vector<TextChunk::Frozen> chunks;
    chunks.reserve(fChunks.size());
    for (const TextChunk& chunk : fChunks)
        chunks.push_back(chunk.Freeze());
    return FrozenText(std::move(chunks));
}

std::vector<TextChunk> ChunkedText::TakeAll() {
    std::vector<TextChunk> chunks;
    chunks.swap(fChunks);
    fStarts.clear();
    fLength = 0;
    return chunks;
}
