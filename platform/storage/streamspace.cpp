/*
 * Carries out writes and size changes on a stream's bytes, in memory while they fit the limit and
 * in the pending file beyond it. A stream that lies elsewhere is first copied whole into the
 * pending file; after that, bytes below its size are overwritten in place and the rest is
 * appended. The streams share one pending file, so one can end up in several extents with others
 * between them. Overwrite and Append rely on their callers to have moved the stream in.
 */
#include "platform/storage/streamspace.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint64_t kSector = PendingFile::kSectorSize;

// Rounds up to a whole sector; an offset already on a boundary stays. With sectors of 512 bytes,
// 513 gives 1024 and 512 gives 512.
uint64_t SectorEnd(uint64_t offset) {
    return (offset + kSector - 1) / kSector * kSector;
}

} // namespace

// The pointer is borrowed: it holds until Published drops the file.
HRESULT StreamSpace::Pending(PendingFile** file) {
    if (!pending_) {
        if (HRESULT hr = makePending_(&pending_); FAILED(hr))
            return hr;
    }
    *file = pending_.get();
    return S_OK;
}

// Compares file handles, so once Published has dropped the pending file, a stream that lay in it
// counts as outside and is copied again at its next change.
bool StreamSpace::InPending(const StreamData& data) const {
    return !data.InMemory() && pending_ && data.file() == pending_->handle();
}

HRESULT StreamSpace::MoveIn(StreamData& data) {
    PendingFile* file = nullptr;
    if (HRESULT hr = Pending(&file); FAILED(hr))
        return hr;
    uint64_t start = file->NextExtentStart();
    uint64_t size = data.size();
    std::vector<FileExtent> extents;
    if (size > 0) {
        if (data.InMemory()) {
            if (HRESULT hr = file->WriteAt(start, data.memory()); FAILED(hr))
                return hr;
        } else {
            uint64_t done = 0;
            for (const FileExtent& extent : data.extents()) {
                HRESULT hr =
                    file->CopyFrom(*data.file(), extent.offset, extent.length, start + done);
                if (FAILED(hr))
                    return hr;
                done += extent.length;
            }
        }
        if (HRESULT hr = file->SetEnd(start + size); FAILED(hr))
            return hr;
        extents.push_back({start, size});
    }
    // Replaced only now, so a failure above leaves the stream with its old bytes. An empty stream
    // gets the file but no extent, and Append then starts one.
    data = StreamData(file->handle(), std::move(extents));
    return S_OK;
}

// The range must lie within the stream's size. Neither the extents nor the size change.
HRESULT StreamSpace::Overwrite(StreamData& data, uint64_t offset, const BYTE* bytes, size_t count) {
    const std::vector<FileExtent>& extents = data.extents();
    auto [index, start] = data.FindExtent(offset);
    for (; index < extents.size() && count > 0; ++index) {
        const FileExtent& extent = extents[index];
        size_t piece = size_t(std::min<uint64_t>(start + extent.length - offset, count));
        HRESULT hr = pending_->WriteAt(extent.offset + (offset - start), {bytes, piece});
        if (FAILED(hr))
            return hr;
        bytes += piece;
        offset += piece;
        count -= piece;
        start += extent.length;
    }
    return S_OK;
}

HRESULT StreamSpace::Append(StreamData& data, const BYTE* bytes, uint64_t count) {
    static const BYTE kZeros[kSector] = {};
    PendingFile& file = *pending_;
    std::vector<FileExtent>& extents = data.extents();
    HRESULT hr = S_OK;
    while (count > 0 && SUCCEEDED(hr)) {
        // An extent grows at the end of the file, or into the rest of its
        // last sector; otherwise a new one starts at the next sector.
        if (extents.empty() ||
            (extents.back().end() != file.end() && extents.back().length % kSector == 0)) {
            uint64_t start = file.NextExtentStart();
            // Brings the file's end up to the new extent, which then counts as lying at the end
            // and can take all the remaining bytes. Short of that, an empty extent on a sector
            // boundary would have room for 0 bytes and the loop would not advance.
            if (FAILED(hr = file.SetEnd(start)))
                break;
            extents.push_back({start, 0});
        }
        FileExtent& last = extents.back();
        bool atEnd = last.end() == file.end();
        // With sectors of 512 bytes, an extent of 300 bytes that has others behind it takes 212
        // more; the next round starts a new extent for what is left.
        uint64_t piece = atEnd ? count : std::min(count, SectorEnd(last.end()) - last.end());
        if (bytes)
            hr = file.WriteAt(last.end(), {bytes, size_t(piece)});
        else if (!atEnd) // the rest of a sector may hold bytes cut off earlier
            hr = file.WriteAt(last.end(), {kZeros, size_t(piece)});
        if (SUCCEEDED(hr)) {
            last.length += piece;
            // Past the old end the file reads as zeros once it is long enough.
            if (atEnd)
                hr = file.SetEnd(last.end());
        }
        if (bytes)
            bytes += piece;
        count -= piece;
    }
    // Done after a failure too: an extent that was added but not filled goes, and the size is
    // summed again.
    std::erase_if(extents, [](const FileExtent& extent) { return extent.length == 0; });
    data.ExtentsChanged();
    return hr;
}

HRESULT StreamSpace::Write(StreamData& data, uint64_t offset, const BYTE* bytes, size_t count) {
    if (count == 0)
        return S_OK;
    uint64_t end = offset + count;
    // A stream of exactly 65536 bytes still stays in memory. Adding 1000 bytes to 65000 passes the
    // limit and moves the whole stream.
    if (data.InMemory() && end <= kMemoryLimit) {
        std::vector<BYTE>& memory = data.memory();
        if (end > memory.size())
            memory.resize(end); // a gap reads as zeros
        std::memcpy(memory.data() + offset, bytes, count);
        return S_OK;
    }
    if (!InPending(data)) {
        if (HRESULT hr = MoveIn(data); FAILED(hr))
            return hr;
    }
    uint64_t size = data.size();
    if (offset < size) {
        // Splits the write at the old end: 30 bytes at 90 in a stream of 100 overwrite 10 and
        // append 20.
        size_t over = size_t(std::min<uint64_t>(count, size - offset));
        if (HRESULT hr = Overwrite(data, offset, bytes, over); FAILED(hr))
            return hr;
        bytes += over;
        offset += over;
        count -= over;
    }
    if (count == 0)
        return S_OK;
    // True only when nothing was overwritten, as otherwise the offset has reached the old size.
    // The gap goes in first, so that the bytes land at their offset.
    if (offset > size) {
        if (HRESULT hr = Append(data, nullptr, offset - size); FAILED(hr))
            return hr;
    }
    return Append(data, bytes, count);
}

HRESULT StreamSpace::Resize(StreamData& data, uint64_t size) {
    uint64_t old = data.size();
    if (size == old)
        return S_OK;
    if (data.InMemory() && size <= kMemoryLimit) {
        data.memory().resize(size);
        return S_OK;
    }
    if (size > old) {
        if (!InPending(data)) {
            if (HRESULT hr = MoveIn(data); FAILED(hr))
                return hr;
        }
        return Append(data, nullptr, size - old);
    }
    // Cut the extents; when the last one ended the pending file, so does
    // the stream's new end, and nothing cut off can show through later.
    std::vector<FileExtent>& extents = data.extents();
    // For a stream outside the pending file only the list of extents gets shorter; no file is
    // written.
    bool endedFile = InPending(data) && extents.back().end() == pending_->end();
    // Kept because the cut may drop the last extent. With extents of 512 and 300 bytes, a size of
    // 600 leaves 88 in the last one and the file ends there; a size of 400 drops it, and the file
    // ends where it began.
    uint64_t lastStart = extents.back().offset;
    uint64_t kept = 0;
    size_t count = 0;
    while (count < extents.size() && kept < size) {
        FileExtent& extent = extents[count++];
        extent.length = std::min(extent.length, size - kept);
        kept += extent.length;
    }
    extents.resize(count);
    data.ExtentsChanged();
    if (endedFile)
        return pending_->SetEnd(
            count > 0 && extents.back().offset == lastStart ? extents.back().end() : lastStart);
    return S_OK;
}

HRESULT StreamSpace::Settle(StreamData& data, bool large) {
    if (large)
        return InPending(data) ? S_OK : MoveIn(data);
    if (data.InMemory())
        return S_OK;
    // A stream that was cut can be small and still lie in a file. It is read whole first and
    // replaced only when that succeeded.
    std::vector<BYTE> bytes;
    if (HRESULT hr = data.ReadAll(&bytes); FAILED(hr))
        return hr;
    data = StreamData(std::move(bytes));
    return S_OK;
}
