/*
 * Keeps a stream's bytes in a growable vector, with one position that reading, writing, seeking
 * and copying share. A mutex guards both, so operations from several threads do not mix. A clone
 * starts with its own copy of the bytes and position, so later writes to one stream do not show in
 * the other. CreateStreamOnHGlobal hands out new, empty streams.
 */
#include "platform/com/comobject.h"
#include "platform/com/stream.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace {

class MemoryStream : public ComObject<IStream> {
public:
    HRESULT Read(void* buffer, ULONG count, ULONG* read) override {
        if (!buffer && count)
            return STG_E_INVALIDPOINTER;
        std::lock_guard lock(mutex_);
        // The position may lie past the end, after a Seek or a shrinking SetSize; the read then
        // gives 0 bytes and still S_OK.
        ULONG available = position_ < data_.size() ? ULONG(data_.size() - position_) : 0;
        ULONG n = std::min(count, available);
        if (n)
            std::memcpy(buffer, data_.data() + position_, n);
        position_ += n;
        if (read)
            *read = n;
        return S_OK;
    }

    HRESULT Write(const void* buffer, ULONG count, ULONG* written) override {
        if (!buffer && count)
            return STG_E_INVALIDPOINTER;
        std::lock_guard lock(mutex_);
        try {
            // The vector grows before anything is copied, so a failed allocation leaves bytes and
            // position as they were. Writing past the end fills the gap with zeros: with 4 bytes,
            // position 10 and count 2, the size becomes 12 and bytes 4 to 9 are zero.
            if (position_ + count > data_.size())
                data_.resize(position_ + count);
        } catch (const std::bad_alloc&) {
            return STG_E_MEDIUMFULL;
        }
        if (count)
            std::memcpy(data_.data() + position_, buffer, count);
        position_ += count;
        if (written)
            *written = count;
        return S_OK;
    }

    HRESULT Seek(LONGLONG move, DWORD origin, ULONGLONG* newPosition) override {
        std::lock_guard lock(mutex_);
        // The base -1 marks an unknown origin. With 10 bytes, STREAM_SEEK_END and a move of -3
        // give position 7; a move of 5 gives 15, and the data grows only when something is written
        // there.
        LONGLONG base = origin == STREAM_SEEK_SET   ? 0
                        : origin == STREAM_SEEK_CUR ? LONGLONG(position_)
                        : origin == STREAM_SEEK_END ? LONGLONG(data_.size())
                                                    : -1;
        if (base < 0)
            return STG_E_INVALIDFUNCTION;
        if (base + move < 0)
            return STG_E_SEEKERROR;
        position_ = size_t(base + move);
        if (newPosition)
            *newPosition = position_;
        return S_OK;
    }

    HRESULT SetSize(ULONGLONG size) override {
        std::lock_guard lock(mutex_);
        try {
            // The position stays where it is, even when the new end falls before it; added bytes
            // are zero.
            data_.resize(size_t(size));
        } catch (const std::exception&) {
            return STG_E_MEDIUMFULL;
        }
        return S_OK;
    }

    HRESULT CopyTo(IStream* target, ULONGLONG count, ULONGLONG* read, ULONGLONG* written) override {
        if (!target)
            return STG_E_INVALIDPOINTER;
        std::vector<BYTE> chunk;
        {
            // The bytes are taken out under the lock, but the target is written after its release:
            // the target may be this same stream, and its Write would lock the mutex a second
            // time.
            std::lock_guard lock(mutex_);
            size_t available = position_ < data_.size() ? data_.size() - position_ : 0;
            size_t n = size_t(std::min<ULONGLONG>(count, available));
            chunk.assign(data_.begin() + position_, data_.begin() + position_ + n);
            position_ += n;
        }
        ULONG done = 0;
        HRESULT hr = target->Write(chunk.data(), ULONG(chunk.size()), &done);
        // The two counts can differ: this stream has moved past all the bytes it took out, even if
        // the target accepted fewer.
        if (read)
            *read = chunk.size();
        if (written)
            *written = done;
        return hr;
    }

    HRESULT Commit(DWORD) override { return S_OK; }
    HRESULT Revert() override { return S_OK; }
    HRESULT LockRegion(ULONGLONG, ULONGLONG, DWORD) override { return STG_E_INVALIDFUNCTION; }
    HRESULT UnlockRegion(ULONGLONG, ULONGLONG, DWORD) override { return STG_E_INVALIDFUNCTION; }

    HRESULT Stat(STATSTG* stat, DWORD) override {
        if (!stat)
            return STG_E_INVALIDPOINTER;
        std::lock_guard lock(mutex_);
        // Zeroing leaves the name null whatever the flags ask, so the caller has no string to
        // free.
        std::memset(stat, 0, sizeof *stat);
        stat->type = STGTY_STREAM;
        stat->cbSize = data_.size();
        return S_OK;
    }

    HRESULT Clone(IStream** stream) override {
        if (!stream)
            return STG_E_INVALIDPOINTER;
        auto* clone = new (std::nothrow) MemoryStream;
        if (!clone)
            return E_OUTOFMEMORY;
        // Only the source needs locking, as no other thread knows the clone yet.
        std::lock_guard lock(mutex_);
        clone->data_ = data_;
        clone->position_ = position_;
        *stream = clone;
        clone->AddRef();
        return S_OK;
    }

private:
    std::mutex mutex_;
    std::vector<BYTE> data_;
    size_t position_ = 0;
};

} // namespace

HRESULT CreateStreamOnHGlobal(void* global, BOOL, IStream** stream) {
    if (!stream)
        return E_INVALIDARG;
    *stream = nullptr;
    // Only a null handle is accepted, since the bytes live in the stream's own vector.
    if (global)
        return E_INVALIDARG;
    auto* created = new (std::nothrow) MemoryStream;
    if (!created)
        return E_OUTOFMEMORY;
    created->AddRef();
    *stream = created;
    return S_OK;
}
