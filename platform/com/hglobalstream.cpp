/*
 * Gives a movable memory block the IStream interface. Each stream has its own position, while the
 * block, the stream's end and the lock sit in a SharedBlock that clones hold jointly, so a write
 * through one is seen by the others. Reads stop at the end; writes and SetSize go through resize,
 * which enlarges the block before it moves the end. The last stream to go destroys the
 * SharedBlock, which frees the block if asked to.
 */
#include "platform/com/hglobalstream.h"

#include "platform/com/bstr.h"
#include "platform/com/comobject.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

namespace {

// The block grows in steps of this many bytes.
constexpr size_t growthStep = 256;

// What clones of one stream share: the block and the stream's end.
struct SharedBlock {
    ~SharedBlock() {
        if (deleteOnRelease)
            GlobalFree(block);
    }
    // Held during each copy and resize, so that no Read or Write copies bytes while a clone
    // reallocates the block.
    std::mutex lock;
    HGLOBAL block = nullptr;
    // Never more than the block's own size: after 5 bytes are written to a new stream this is 5
    // and the block has 256.
    ULONGLONG size = 0;
    bool deleteOnRelease = false;
};

class HGlobalStream : public ComObject<IStream> {
public:
    explicit HGlobalStream(std::shared_ptr<SharedBlock> shared) : shared_(std::move(shared)) {}

    HGLOBAL block() const { return shared_->block; }

    HRESULT Read(void* buffer, ULONG count, ULONG* read) override {
        if (!buffer && count)
            return STG_E_INVALIDPOINTER;
        std::lock_guard guard(shared_->lock);
        // With size 5 and position 3, a request for 16 bytes gives 2. The position is compared
        // first because the unsigned difference would wrap when it lies past the end.
        ULONG n = position_ >= shared_->size
                      ? 0
                      : ULONG(std::min<ULONGLONG>(count, shared_->size - position_));
        if (n) {
            auto* data = static_cast<const BYTE*>(GlobalLock(shared_->block));
            std::memcpy(buffer, data + position_, n);
            GlobalUnlock(shared_->block);
        }
        position_ += n;
        if (read)
            *read = n;
        return S_OK;
    }

    // Writes all of `count` or nothing: if the block cannot grow, the position and the end stay as
    // they were.
    HRESULT Write(const void* buffer, ULONG count, ULONG* written) override {
        if (!buffer && count)
            return STG_E_INVALIDPOINTER;
        std::lock_guard guard(shared_->lock);
        ULONGLONG end = position_ + count;
        if (end > shared_->size && FAILED(resize(end)))
            return STG_E_MEDIUMFULL;
        if (count) {
            // Locked only after the resize, since reallocating may move the block and leave an
            // older pointer dangling.
            auto* data = static_cast<BYTE*>(GlobalLock(shared_->block));
            std::memcpy(data + position_, buffer, count);
            GlobalUnlock(shared_->block);
        }
        position_ = end;
        if (written)
            *written = count;
        return S_OK;
    }

    HRESULT Seek(LONGLONG move, DWORD origin, ULONGLONG* newPosition) override {
        std::lock_guard guard(shared_->lock);
        LONGLONG base = 0;
        switch (origin) {
        case STREAM_SEEK_SET:
            break;
        case STREAM_SEEK_CUR:
            base = LONGLONG(position_);
            break;
        case STREAM_SEEK_END:
            base = LONGLONG(shared_->size);
            break;
        default:
            return STG_E_INVALIDFUNCTION;
        }
        // A position before the start is refused and the old one kept. One past the end is
        // allowed: reads there give 0 bytes, and the end moves only with a later write.
        if (base + move < 0)
            return STG_E_INVALIDFUNCTION;
        position_ = ULONGLONG(base + move);
        if (newPosition)
            *newPosition = position_;
        return S_OK;
    }

    // The position is not adjusted, so after shrinking it may lie past the end.
    HRESULT SetSize(ULONGLONG size) override {
        std::lock_guard guard(shared_->lock);
        return resize(size);
    }

    // Takes no lock itself: Read locks the mutex, which is not recursive, and the target may be a
    // clone that needs the same one. 10000 bytes travel as 4096, 4096 and 1808.
    HRESULT CopyTo(IStream* target, ULONGLONG count, ULONGLONG* read, ULONGLONG* written) override {
        if (!target)
            return STG_E_INVALIDPOINTER;
        ULONGLONG done = 0;
        ULONGLONG put = 0;
        BYTE buffer[4096];
        while (done < count) {
            ULONG got = 0;
            HRESULT hr =
                Read(buffer, ULONG(std::min<ULONGLONG>(sizeof buffer, count - done)), &got);
            if (FAILED(hr))
                return hr;
            // Read reports the end as S_OK with 0 bytes, so without this a `count` beyond the end
            // would loop forever.
            if (got == 0)
                break;
            done += got;
            ULONG out = 0;
            hr = target->Write(buffer, got, &out);
            put += out;
            if (FAILED(hr))
                return hr;
        }
        if (read)
            *read = done;
        if (written)
            *written = put;
        return S_OK;
    }

    // Writes go straight to the block, so there is nothing to commit, and Revert undoes nothing.
    HRESULT Commit(DWORD) override { return S_OK; }
    HRESULT Revert() override { return S_OK; }
    HRESULT LockRegion(ULONGLONG, ULONGLONG, DWORD) override { return STG_E_INVALIDFUNCTION; }
    HRESULT UnlockRegion(ULONGLONG, ULONGLONG, DWORD) override { return STG_E_INVALIDFUNCTION; }

    HRESULT Stat(STATSTG* stat, DWORD) override {
        if (!stat)
            return STG_E_INVALIDPOINTER;
        std::lock_guard guard(shared_->lock);
        *stat = STATSTG{};
        stat->type = STGTY_STREAM;
        stat->cbSize = shared_->size;
        return S_OK;
    }

    // The copy starts at this stream's position and then moves independently; detach hands its
    // reference to the caller.
    HRESULT Clone(IStream** copy) override {
        if (!copy)
            return STG_E_INVALIDPOINTER;
        auto clone = MakeComObject<HGlobalStream>(shared_);
        clone->position_ = position_;
        *copy = clone.detach();
        return S_OK;
    }

private:
    // With the lock held.
    HRESULT resize(ULONGLONG size) {
        if (size > GlobalSize(shared_->block)) {
            // Rounds up to a whole step: 5 becomes 256 and 257 becomes 512. Shrinking never gets
            // here, so the block keeps its memory.
            size_t grown = size_t((size + growthStep - 1) / growthStep * growthStep);
            if (!GlobalReAlloc(shared_->block, grown, GMEM_MOVEABLE))
                return E_OUTOFMEMORY;
        }
        shared_->size = size;
        return S_OK;
    }

    std::shared_ptr<SharedBlock> shared_;
    ULONGLONG position_ = 0;
};

} // namespace

HRESULT CreateStreamOnHGlobal(HGLOBAL block, BOOL deleteOnRelease, IStream** stream) {
    if (!stream)
        return E_INVALIDARG;
    *stream = nullptr;
    auto shared = std::make_shared<SharedBlock>();
    // A new block starts with no bytes and gets its first step on the first write.
    shared->block = block ? block : GlobalAlloc(GMEM_MOVEABLE, 0);
    if (!shared->block)
        return E_OUTOFMEMORY;
    // A given block is read as a stream of its whole size.
    shared->size = GlobalSize(shared->block);
    shared->deleteOnRelease = deleteOnRelease != FALSE;
    *stream = MakeComObject<HGlobalStream>(std::move(shared)).detach();
    return S_OK;
}

HRESULT GetHGlobalFromStream(IStream* stream, HGLOBAL* block) {
    if (!block)
        return E_INVALIDARG;
    // The cast picks out streams of this implementation; a null stream fails it too. The handle
    // returned still belongs to the stream's SharedBlock.
    auto* ours = dynamic_cast<HGlobalStream*>(stream);
    if (!ours)
        return E_INVALIDARG;
    *block = ours->block();
    return S_OK;
}
