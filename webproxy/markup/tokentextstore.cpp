#include "webproxy/markup/tokentextstore.h"

#include "webproxy/markup/recycledblocks.h"

#include <algorithm>
#include <cstring>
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
    std::lock_guard guard(lock_);
    Entry& entry = slot(SerialOf(token));
    if (length == 1 && text[0] != u'\0') {
        entry = {text[0], 0};
        return;
    }
    const size_t index = pooled_.size();
    if (index >= (size_t(0xFFFF) << 16))
        throw std::length_error("too many token texts");
    pooled_.push_back({pool_.Copy(std::u16string_view(text, length)), length});
    entry = {char16_t(index & 0xFFFF), char16_t((index >> 16) + 1)};
}

bool TokenTextStore::read(const Entry* entry, const char16_t*& text, size_t* length) const {
    if (!entry || (entry->tag == 0 && entry->unit == 0)) {
        text = nullptr;
        return false;
    }
    if (entry->tag == 0) {
        // `unit` and the zero `tag` after it read as the text "c\0".
        text = &entry->unit;
        if (length)
            *length = 1;
        return true;
    }
    const PooledText& pooled = pooled_[(size_t(entry->tag - 1) << 16) | entry->unit];
    text = pooled.text;
    if (length)
        *length = pooled.length;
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
