#include "webproxy/markup/tokentextstore.h"

#include "webproxy/markup/recycledblocks.h"

#include <mutex>
#include <stdexcept>

TokenTextStore::TokenTextStore()
    : entries_(RecycledBlocks::Take, RecycledBlocks::Give),
      pooled_(RecycledBlocks::Take, RecycledBlocks::Give) {}

TokenTextStore::Entry* TokenTextStore::find(uint64_t serial) const {
    if (serial >= kDenseSerials) {
        std::lock_guard guard(lock_);
        auto it = overflow_.find(serial);
        return it == overflow_.end() ? nullptr : const_cast<Entry*>(&it->second);
    }
    return entries_.Find(size_t(serial));
}

TokenTextStore::Entry& TokenTextStore::slot(uint64_t serial) {
    if (serial >= kDenseSerials)
        return overflow_[serial];
    return entries_.Make(size_t(serial));
}

void TokenTextStore::SetTag(Token token, std::u16string_view text, const TagFacts& facts) {
    setText(token, text.data(), text.size(), facts);
}

void TokenTextStore::setText(Token token, const char16_t* text, size_t length,
                             const TagFacts& facts) {
    const uint64_t serial = SerialOf(token);
    if (length == 1 && text[0] != u'\0') {
        Entry* entry = serial < kDenseSerials ? entries_.Find(size_t(serial)) : nullptr;
        if (!entry) {
            std::lock_guard guard(lock_);
            entry = &slot(serial);
        }
        *entry = {text[0], 0};
        return;
    }
    std::lock_guard guard(lock_);
    const size_t index = pooledCount_;
    if (index >= (size_t(0xFFFF) << 16))
        throw std::length_error("too many token texts");
    pooled_.Make(index) = {pool_.Copy(std::u16string_view(text, length)), length, facts};
    ++pooledCount_;
    slot(serial) = {char16_t(index & 0xFFFF), char16_t((index >> 16) + 1)};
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
    const PooledText* pooled = pooled_.Find(pooledIndex(*entry));
    text = pooled->text;
    if (length)
        *length = pooled->length;
    return true;
}

bool TokenTextStore::GetText(Token token, const char16_t*& text) const {
    return GetTextAndLength(token, text, nullptr);
}

bool TokenTextStore::GetTextAndLength(Token token, const char16_t*& text, size_t* length) const {
    return read(find(SerialOf(token)), text, length);
}

bool TokenTextStore::getText(Token token, std::u16string_view& text) const {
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
