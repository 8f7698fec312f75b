#pragma once
// Where the streams of a writable root keep the bytes they are given until
// the root commits: a small stream in memory, a larger one in the file that
// the commit will put in place (PendingFile), written there at once and read
// back from there. A stream that still lies in the committed file is copied
// over when it changes. So saving a large document holds no copy of it in
// memory, and the commit only adds the file's structures after the bytes.

#include "platform/storage/pendingfile.h"
#include "platform/storage/streamdata.h"

#include <functional>
#include <memory>

class StreamSpace {
public:
    // Streams up to this size stay in memory.
    static constexpr uint64_t kMemoryLimit = 64 * 1024;

    using MakePending = std::function<HRESULT(std::unique_ptr<PendingFile>*)>;
    explicit StreamSpace(MakePending makePending) : makePending_(std::move(makePending)) {}

    // Writes at `offset`, growing the stream (a gap reads as zeros).
    HRESULT Write(StreamData& data, uint64_t offset, const BYTE* bytes, size_t count);
    HRESULT Resize(StreamData& data, uint64_t size);

    // Gets a stream ready for a commit: a large one lies in the pending file,
    // a small one in memory.
    HRESULT Settle(StreamData& data, bool large);

    // The file being built, made at first use.
    HRESULT Pending(PendingFile** file);
    // A commit published it, or a revert dropped it with the streams that
    // lay in it: changes from now on go to a new one.
    void Published() { pending_.reset(); }

private:
    bool InPending(const StreamData& data) const;
    // Moves the stream's bytes into one extent of the pending file.
    HRESULT MoveIn(StreamData& data);
    HRESULT Overwrite(StreamData& data, uint64_t offset, const BYTE* bytes, size_t count);
    // Adds bytes (zeros when `bytes` is null) at the end of a stream that
    // lies in the pending file.
    HRESULT Append(StreamData& data, const BYTE* bytes, uint64_t count);

    MakePending makePending_;
    std::unique_ptr<PendingFile> pending_;
};
