#include "webproxy/markup/tokentextstore.h"

#include "webproxy/markup/recycledblocks.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

TokenTextStore::~TokenTextStore() {
    for (Entry* chunk : chunks_)
        RecycledBlocks::Give(chunk, sizeof(Entry) * kChunkLength);
}

const TokenTextStore::Entry* TokenTextStore::find(uint64_t serial) const {
    if (serial >= kDenseSerials) {
        auto it = overflow_.find(serial);
        return it == overflow_.end() ? nullptr : &it->second;
    }
    const size_t chunk = size_t(serial >> kChunkShift);
    if (chunk >= chunks_.size() || !chunks_[chunk])
        return nullptr;
    return &chunks_[chunk][serial & (kChunkLength - 1)];
}

TokenTextStore::Entry& TokenTextStore::slot(uint64_t serial) {
    if (serial >= kDenseSerials)
        return overflow_[serial];
    const size_t chunk = size_t(serial >> kChunkShift);
    if (chunk >= chunks_.size())
        chunks_.resize(chunk + 1);
    if (!chunks_[chunk]) {
        auto* entries = static_cast<Entry*>(RecycledBlocks::Take(sizeof(Entry) * kChunkLength));
        std::memset(static_cast<void*>(entries), 0, sizeof(Entry) * kChunkLength); // no texts
        chunks_[chunk] = entries;
    }
    return chunks_[chunk][serial & (kChunkLength - 1)];
}

void TokenTextStore::SetText(Token token, const char16_t* text, size_t length) {
    if (length > std::numeric_limits<uint32_t>::max())
        throw std::length_error("token text too long");
    std::lock_guard guard(lock_);
    Entry& entry = slot(SerialOf(token));
    entry.length = uint32_t(length);
    if (length <= kInlineLength) {
        std::copy(text, text + length, entry.inlineText);
        entry.inlineText[length] = u'\0';
        entry.state = 1;
    } else {
        entry.pooled = pool_.Copy(std::u16string_view(text, length));
        entry.state = 2;
    }
}

bool TokenTextStore::read(const Entry* entry, const char16_t*& text, size_t* length) {
    if (!entry || entry->state == 0) {
        text = nullptr;
        return false;
    }
    text = entry->state == 1 ? entry->inlineText : entry->pooled;
    if (length)
        *length = entry->length;
    return true;
}

bool TokenTextStore::GetText(Token token, const char16_t*& text) const {
    return GetTextAndLength(token, text, nullptr);
}

bool TokenTextStore::GetTextAndLength(Token token, const char16_t*& text, size_t* length) const {
    std::lock_guard guard(lock_);
    return read(find(SerialOf(token)), text, length);
}

bool TokenTextStore::GetText(Token token, std::u16string_view& text) const {
    const char16_t* start = nullptr;
    size_t length = 0;
    if (!GetTextAndLength(token, start, &length)) {
        text = {};
        return false;
    }
    text = std::u16string_view(start, length);
    return true;
}

bool TokenTextStore::GetTextCopy(Token token, std::u16string& copy) const {
    std::u16string_view text;
    if (!GetText(token, text))
        return false;
    copy.assign(text);
    return true;
}
