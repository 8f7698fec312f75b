#pragma once
// The texts of one chain's tokens, by serial. Texts are never freed one by
// one: a replaced text keeps its space until the store goes, or until the
// chain says that no token below some serial will be read again
// (ForgetBefore), and every text stays valid until then (a one-character
// text lives in its token's entry: replaced, it reads as the new text). A
// page of any length thus holds the memory of the tokens in flight only.
//
// Stages of one chain may run on several threads. A token's text is set by
// the stage that makes the token, before it hands the token on; what hands
// a token to another thread orders the two. Reading a text and setting a
// text take no lock once the token's block of entries exists: each writing
// thread copies texts into memory of its own, and takes places in the table
// of texts a block at a time.
//
// A tag's text may come with its facts (name, form, element), which are
// kept beside it for the stages that read the tag.

#include "webproxy/markup/chunkedtable.h"
#include "webproxy/markup/tagfacts.h"
#include "webproxy/markup/textpool.h"
#include "webproxy/markup/textstorelock.h"
#include "webproxy/markup/token.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class TokenTextStore {
public:
    TokenTextStore();
    ~TokenTextStore();
    TokenTextStore(const TokenTextStore&) = delete;
    TokenTextStore& operator=(const TokenTextStore&) = delete;

    // Stores a zero-terminated copy under the token's serial, in place of
    // any text stored there before.
    void SetText(Token token, const char16_t* text, size_t length) {
        // Most tokens hold one character: those are set here, in the caller.
        if (length == 1 && text[0] != u'\0' && SerialOf(token) < kDenseSerials)
            if (Entry* entry = entries_.Find(size_t(SerialOf(token)))) {
                *entry = {text[0], 0};
                return;
            }
        setText(token, text, length);
    }
    void SetText(Token token, std::u16string_view text) {
        SetText(token, text.data(), text.size());
    }
    // The text with the facts of the tag it is. A one-character text keeps
    // no facts.
    void SetTag(Token token, std::u16string_view text, const TagFacts& facts);

    // False and a null text when the token has none.
    bool GetText(Token token, const char16_t*& text) const;
    // The length counts every stored character, zero characters included.
    bool GetTextAndLength(Token token, const char16_t*& text, size_t* length) const;
    bool GetText(Token token, std::u16string_view& text) const {
        const uint64_t serial = SerialOf(token);
        if (serial < kDenseSerials)
            if (const Entry* entry = entries_.Find(size_t(serial))) {
                if (entry->tag == 0) {
                    const bool has = entry->unit != 0;
                    text = has ? std::u16string_view(&entry->unit, 1) : std::u16string_view();
                    return has;
                }
                const PooledText* pooled = pooled_.Find(pooledIndex(*entry));
                text = std::u16string_view(pooled->text, pooled->length);
                return true;
            }
        return getText(token, text);
    }
    // The text and the facts stored with it (state Unknown when none were).
    bool GetTag(Token token, std::u16string_view& text, TagFacts& facts) const {
        const uint64_t serial = SerialOf(token);
        if (serial < kDenseSerials)
            if (const Entry* entry = entries_.Find(size_t(serial)); entry && entry->tag != 0) {
                const PooledText* pooled = pooled_.Find(pooledIndex(*entry));
                text = std::u16string_view(pooled->text, pooled->length);
                facts = pooled->facts;
                return true;
            }
        facts = TagFacts{};
        return GetText(token, text);
    }
    // False and `copy` untouched when the token has no text.
    bool GetTextCopy(Token token, std::u16string& copy) const;

    // Frees what only tokens with serials below `serial` use: no stage reads
    // or sets their texts any more. The texts the calling thread set are
    // freed with them; those other threads set stay until the store goes.
    void ForgetBefore(uint64_t serial);

private:
    // One entry of 4 bytes a serial. A one-character text (other than a
    // zero character) lives in its entry, with its terminating zero; any
    // other text is an index into the table of pooled texts.
    struct Entry {
        char16_t unit; // the character; with `tag` 0 and `unit` 0: no text
        char16_t tag;  // 0: the text is `unit`; else the high part of index + 1
    };
    struct PooledText {
        const char16_t* text;
        size_t length;
        TagFacts facts;
    };
    // Serials past this go to the overflow map instead of the table.
    static constexpr uint64_t kDenseSerials = uint64_t(1) << 32;

    static size_t pooledIndex(const Entry& entry) {
        return (size_t(entry.tag - 1) << 16) | entry.unit;
    }
    // One writing thread's memory for texts and its places in `pooled_`.
    struct Lane {
        std::thread::id thread;
        TextPool pool;
        size_t next = 0;
        size_t end = 0;
        uint64_t newest = 0; // the highest serial given a place of the chunk
    };
    // A chunk of `pooled_` that a lane has filled, and the highest serial
    // of its places.
    struct FilledChunk {
        size_t chunk;
        uint64_t newest;
    };
    static constexpr size_t kEntryChunkShift = 14;
    // Places in `pooled_` are taken a chunk at a time.
    static constexpr size_t kPooledChunkShift = 10;

    void setText(Token token, const char16_t* text, size_t length,
                 const TagFacts& facts = TagFacts{});
    Lane& lane();
    size_t takePooledIndex(Lane& lane);
    bool getText(Token token, std::u16string_view& text) const;
    Entry* find(uint64_t serial) const;
    Entry& slot(uint64_t serial);
    bool read(const Entry* entry, const char16_t*& text, size_t* length) const;

    // For making chunks of entries and of texts, lanes, and the overflow.
    mutable TextStoreLock lock_;
    ChunkedTable<Entry, kEntryChunkShift> entries_;
    ChunkedTable<PooledText, kPooledChunkShift> pooled_;
    size_t pooledCount_ = 0; // places handed to lanes
    std::vector<FilledChunk> filledChunks_;
    size_t forgottenEntryChunks_ = 0;
    std::map<uint64_t, Entry> overflow_;
    std::vector<std::unique_ptr<Lane>> lanes_;
    const uint64_t identity_; // never that of another store, for the threads' lane caches
};
