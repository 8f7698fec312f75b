/*
 * Gives an open element a seekable position and carries reads and writes to its data. Changes pass
 * through the docfile's space and then mark the docfile dirty; position_ moves only on success.
 * The element is shared, so once its reverted flag is set, calls here fail with STG_E_REVERTED.
 */
#include "platform/storage/stream.h"

#include "platform/storage/storagemode.h"

#include <limits>
#include <new>

// Expects no other Stream on the element: the flag is not counted, so the first of two to go would
// clear it for both.
Stream::Stream(std::shared_ptr<Docfile> docfile, std::shared_ptr<Element> element, DWORD mode)
    : docfile_(std::move(docfile)), element_(std::move(element)), mode_(mode) {
    element_->open = true;
}

Stream::~Stream() {
    element_->open = false;
}

HRESULT Stream::CheckUsable() const {
    return element_->reverted ? STG_E_REVERTED : S_OK;
}

HRESULT Stream::Read(void* buffer, ULONG count, ULONG* read) {
    if (read)
        *read = 0;
    if (HRESULT hr = CheckUsable(); FAILED(hr))
        return hr;
    if (!buffer && count > 0)
        return STG_E_INVALIDPOINTER;
    if (!ModeCanRead(mode_))
        return STG_E_ACCESSDENIED;
    size_t done = 0;
    if (count > 0) {
        if (HRESULT hr = element_->data.Read(position_, buffer, count, &done); FAILED(hr))
            return hr;
    }
    // A read that gets fewer bytes than asked still returns S_OK; the caller learns of it from the
    // count alone.
    position_ += done;
    if (read)
        *read = ULONG(done);
    return S_OK;
}

HRESULT Stream::Write(const void* buffer, ULONG count, ULONG* written) {
    if (written)
        *written = 0;
    if (HRESULT hr = CheckUsable(); FAILED(hr))
        return hr;
    if (!buffer && count > 0)
        return STG_E_INVALIDPOINTER;
    if (!ModeCanWrite(mode_))
        return STG_E_ACCESSDENIED;
    if (count == 0)
        return S_OK;
    // Seek may have put the position far past the end, so the limit is checked on where the write
    // would finish, not on count.
    if (position_ + count > kMaxStreamSize)
        return STG_E_MEDIUMFULL;
    HRESULT hr;
    try {
        hr = docfile_->space().Write(element_->data, position_, static_cast<const BYTE*>(buffer),
                                     count);
    } catch (const std::bad_alloc&) {
        hr = STG_E_INSUFFICIENTMEMORY;
    }
    if (FAILED(hr))
        return hr;
    position_ += count;
    docfile_->MarkDirty();
    if (written)
        *written = count;
    return S_OK;
}

HRESULT Stream::Seek(LONGLONG move, DWORD origin, ULONGLONG* newPosition) {
    if (HRESULT hr = CheckUsable(); FAILED(hr))
        return hr;
    LONGLONG base;
    switch (origin) {
    case STREAM_SEEK_SET:
        base = 0;
        break;
    case STREAM_SEEK_CUR:
        base = LONGLONG(position_);
        break;
    case STREAM_SEEK_END:
        base = LONGLONG(element_->data.size());
        break;
    default:
        return STG_E_INVALIDFUNCTION;
    }
    // A negative move cannot overflow, as base is not negative. A positive one is tested by
    // subtraction, before the sum is formed: from 10, the largest LONGLONG leaves 0, and 10 > 0
    // refuses it. From 10, a move of -11 is refused too, and the position stays 10.
    if ((move < 0 && base + move < 0) ||
        (move > 0 && base > std::numeric_limits<LONGLONG>::max() - move))
        return STG_E_INVALIDFUNCTION;
    position_ = ULONGLONG(base + move);
    if (newPosition)
        *newPosition = position_;
    return S_OK;
}

HRESULT Stream::SetSize(ULONGLONG size) {
    if (HRESULT hr = CheckUsable(); FAILED(hr))
        return hr;
    if (!ModeCanWrite(mode_))
        return STG_E_ACCESSDENIED;
    if (size > kMaxStreamSize)
        return STG_E_MEDIUMFULL;
    // An unchanged size must not mark the docfile dirty. On a real change position_ stays put,
    // even if the stream now ends before it.
    if (size == element_->data.size())
        return S_OK;
    HRESULT hr;
    try {
        hr = docfile_->space().Resize(element_->data, size);
    } catch (const std::bad_alloc&) {
        hr = STG_E_INSUFFICIENTMEMORY;
    }
    if (FAILED(hr))
        return hr;
    docfile_->MarkDirty();
    return S_OK;
}

// Nothing is left to flush here: Write and SetSize have already handed their changes to the
// docfile. The flags are ignored.
HRESULT Stream::Commit(DWORD) {
    return CheckUsable();
}

HRESULT Stream::Stat(ElementStat* stat, DWORD flags) {
    if (!stat)
        return STG_E_INVALIDPOINTER;
    if (HRESULT hr = CheckUsable(); FAILED(hr))
        return hr;
    *stat = DescribeElement(*element_, flags);
    // The mode belongs to this opening, not to the element, so it is filled in after the
    // description.
    stat->mode = mode_;
    return S_OK;
}
