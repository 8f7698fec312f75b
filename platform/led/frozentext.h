#pragma once
// A text as it was when it was frozen (ChunkedText::Freeze): its chunks'
// units, which later edits of the text leave alone, so that another thread
// can read them meanwhile. Made and dropped on the thread that edits the
// text.

#include "platform/led/textchunk.h"

#include <cstddef>
#include <vector>

class FrozenText {
public:
    FrozenText() = default;
    explicit FrozenText(std::vector<TextChunk::Frozen> chunks) : fChunks(std::move(chunks)) {
        for (const TextChunk::Frozen& chunk : fChunks)
            fLength += chunk.size();
    }

    size_t GetLength() const { return fLength; }
    // Calls visit(units, count) for each piece of the text in order.
    template <class Visit> void VisitChunks(Visit visit) const {
        for (const TextChunk::Frozen& chunk : fChunks)
            visit(chunk.data(), chunk.size());
    }

private:
    std::vector<TextChunk::Frozen> fChunks;
    size_t fLength = 0;
};
