#pragma once
// UTF-16 text held in chunks of bounded size, so that an edit moves at most
// one chunk's worth of text however large the whole is.

#include "platform/led/frozentext.h"
#include "platform/led/textchunk.h"

#include <cstddef>
#include <vector>

class ChunkedText {
public:
    explicit ChunkedText(size_t chunkSize);

    size_t GetLength() const { return fLength; }
    size_t GetChunkCount() const { return fChunks.size(); }
    // UTF-16 units the chunks' memory holds, in use or not.
    size_t GetCapacity() const;
    char16_t CharAt(size_t position) const;
    void CopyOut(size_t from, size_t count, char16_t* buffer) const;
    void Replace(size_t from, size_t to, const char16_t* text, size_t count);

    // Chunks for `count` units in one allocation, to be written as one run
    // at the first one's data(): none is longer than a chunk and, when there
    // are several, none shorter than half one. Append puts a run at the end,
    // so that a long text goes straight into the memory it stays in.
    std::vector<TextChunk> NewRun(size_t count) const;
    void Append(std::vector<TextChunk> run);
    // The text as it is now, unchanged by later edits: costs a handle a
    // chunk, and each chunk edited afterwards copies its units once.
    FrozenText Freeze() const;
    // Every chunk, leaving the text empty: for a text freed later, elsewhere.
    std::vector<TextChunk> TakeAll();

    // Calls visit(chunkStart, data, size) for each chunk from the one holding
    // `from` on, until visit returns false.
    template <typename Visit> void VisitChunks(size_t from, Visit visit) const {
        for (size_t i = from < fLength ? ChunkAt(from) : fChunks.size(); i < fChunks.size(); ++i) {
            if (!visit(fStarts[i], fChunks[i].data(), fChunks[i].size())) {
                return;
            }
        }
    }

private:
    size_t ChunkAt(size_t position) const;
    void Erase(size_t from, size_t to);
    void Insert(size_t position, const char16_t* text, size_t count);
    void SpreadOver(size_t index, size_t offset, const char16_t* text, size_t count);
    void MergeSmallNeighbours(size_t index);
    void RecomputeStartsFrom(size_t index);
    // The chunks after `index` start `delta` later (modulo 2^N).
    void ShiftStartsAfter(size_t index, size_t delta);

    size_t fChunkSize;
    size_t fLength = 0;
    std::vector<TextChunk> fChunks; // never empty ones
    std::vector<size_t> fStarts;
};
