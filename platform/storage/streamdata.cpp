/*
 * Gives the bytes of a stream by offset, whether they lie in memory or in extents of a file. The
 * starts of the extents are summed up once and searched for each read, which then walks on from
 * the extent found. They must be summed again after the extents were edited.
 */
#include "platform/storage/streamdata.h"

#include <algorithm>
#include <cstring>

StreamData::StreamData(std::shared_ptr<const FileHandle> file, std::vector<FileExtent> extents)
    : file_(std::move(file)), extents_(std::move(extents)) {
    ExtentsChanged();
}

void StreamData::ExtentsChanged() {
    fileSize_ = 0;
    starts_.clear();
    starts_.reserve(extents_.size());
    for (const FileExtent& extent : extents_) {
        starts_.push_back(fileSize_);
        fileSize_ += extent.length;
    }
}

StreamData::ExtentAt StreamData::FindExtent(uint64_t offset) const {
    // The extent before the first one that starts beyond the offset holds it: with starts 0, 512
    // and 1024, offset 600 gives index 1 and start 512.
    auto after = std::upper_bound(starts_.begin(), starts_.end(), offset);
    size_t index = after == starts_.begin() ? 0 : size_t(after - starts_.begin()) - 1;
    return {index, starts_.empty() ? 0 : starts_[index]};
}

HRESULT StreamData::Read(uint64_t offset, void* buffer, size_t count, size_t* read) const {
    *read = 0;
    if (offset >= size())
        return S_OK;
    count = size_t(std::min<uint64_t>(count, size() - offset));
    auto* out = static_cast<BYTE*>(buffer);
    if (!file_) {
        std::memcpy(out, memory_.data() + offset, count);
        *read = count;
        return S_OK;
    }
    auto [index, start] = FindExtent(offset);
    for (; index < extents_.size() && *read < count; ++index) {
        const FileExtent& extent = extents_[index];
        // Zero after the first piece: with extents of 512 and 300 bytes, 100 bytes from 500 come
        // as 12 and 88.
        uint64_t within = offset - start;
        size_t piece = size_t(std::min<uint64_t>(extent.length - within, count - *read));
        if (HRESULT hr = file_->ReadAt(extent.offset + within, out + *read, piece); FAILED(hr))
            return hr;
        *read += piece;
        offset += piece;
        start += extent.length;
    }
    return S_OK;
}

HRESULT StreamData::ReadAll(std::vector<BYTE>* bytes) const {
    bytes->resize(size());
    size_t read = 0;
    return Read(0, bytes->data(), bytes->size(), &read);
}

bool SameStreamBytes(const StreamData& a, const StreamData& b) {
    if (a.size() != b.size())
        return false;
    std::vector<BYTE> left, right;
    return SUCCEEDED(a.ReadAll(&left)) && SUCCEEDED(b.ReadAll(&right)) && left == right;
}
