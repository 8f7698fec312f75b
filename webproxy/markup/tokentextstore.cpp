/*
 * Finds a token's text in two steps: the serial picks an entry, which holds a single character
 * itself or else the index of a place in the pooled table. Setting a longer text copies it into
 * the writing thread's own pool, fills the place and writes the entry last; reading goes from the
 * entry to the place to the characters. The lock covers new blocks, new lanes, the list of filled
 * chunks and the overflow map. ForgetBefore trims these layers by serial.
 */
#include "webproxy/markup/tokentextstore.h"

#include "webproxy/markup/recycledblocks.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <stdexcept>

namespace {

// Starts at 1, so the initial 0 of a thread's lane cache matches no store. Unlike an address, an
// identity is not taken over by a store built where an old one was.
uint64_t newIdentity() {
    static std::atomic<uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

} // namespace

TokenTextStore::TokenTextStore()
    : entries_(RecycledBlocks::Take, RecycledBlocks::Give),
      // A lane sets each pooled text before any entry names it.
      pooled_(RecycledBlocks::Take, RecycledBlocks::Give,
              ChunkedTable<PooledText, kPooledChunkShift>::SetBeforeRead),
      identity_(newIdentity()) {}

TokenTextStore::~TokenTextStore() = default;

TokenTextStore::Lane& TokenTextStore::lane() {
    // The lane this thread used last, and the store it is of.
    thread_local uint64_t cachedStore = 0;
    thread_local Lane* cachedLane = nullptr;
    if (cachedStore == identity_)
        return *cachedLane;
    const std::thread::id thread = std::this_thread::get_id();
    std::lock_guard guard(lock_);
    Lane* found = nullptr;
    for (const auto& lane : lanes_)
        if (lane->thread == thread)
            found = lane.get();
    if (!found) {
        // Held by pointer, so a cached lane stays put when the vector grows.
        lanes_.push_back(std::make_unique<Lane>());
        found = lanes_.back().get();
        found->thread = thread;
    }
    cachedStore = identity_;
    cachedLane = found;
    return *found;
}

// The lock is not recursive and may be taken here, so the caller must not hold it.
size_t TokenTextStore::takePooledIndex(Lane& lane) {
    if (lane.next == lane.end) {
        constexpr size_t kChunk = size_t(1) << kPooledChunkShift;
        std::lock_guard guard(lock_);
        // An entry keeps the high half of the index plus 1 in 16 bits, so that half may be at most
        // 0xFFFE.
        if (pooledCount_ + kChunk > (size_t(0xFFFF) << 16))
            throw std::length_error("too many token texts");
        // An end of 0 means the lane had no chunk yet. With an end of 2048 the filled chunk is
        // 2047 >> 10 = 1.
        if (lane.end != 0)
            filledChunks_.push_back({(lane.end - 1) >> kPooledChunkShift, lane.newest});
        lane.newest = 0;
        lane.next = pooledCount_;
        lane.end = pooledCount_ + kChunk;
        pooledCount_ += kChunk;
        // The whole chunk is the lane's: its places are set without the lock.
        pooled_.Make(lane.next);
    }
    return lane.next++;
}

TokenTextStore::Entry* TokenTextStore::find(uint64_t serial) const {
    if (serial >= kDenseSerials) {
        std::lock_guard guard(lock_);
        auto it = overflow_.find(serial);
        // The pointer outlives the lock because inserting into a std::map does not move its other
        // elements.
        return it == overflow_.end() ? nullptr : const_cast<Entry*>(&it->second);
    }
    return entries_.Find(size_t(serial));
}

// The caller holds the lock, as this may add a map element or a block.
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
    Entry set{};
    if (length == 1 && text[0] != u'\0') {
        set = {text[0], 0};
    } else {
        Lane& own = lane();
        const size_t index = takePooledIndex(own);
        const uint64_t serial = SerialOf(token);
        // Raised after the index is taken, so that the serial counts for the chunk its place is
        // in, even when that chunk is new.
        own.newest = std::max(own.newest, serial);
        *pooled_.Find(index) = {own.pool.Copy(std::u16string_view(text, length), serial), length,
                                facts};
        // Index 70000 gives unit 4464 and tag 2, and pooledIndex turns them back into 70000. The
        // added 1 keeps the tag from being 0, so an empty text still counts as a text.
        set = {char16_t(index & 0xFFFF), char16_t((index >> 16) + 1)};
    }
    const uint64_t serial = SerialOf(token);
    if (serial < kDenseSerials)
        if (Entry* entry = entries_.Find(size_t(serial))) {
            *entry = set;
            return;
        }
    std::lock_guard guard(lock_);
    slot(serial) = set;
}

// Without a text, `length` is left as it was.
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

void TokenTextStore::ForgetBefore(uint64_t serial) {
    // Done before locking, since lane() may take the same lock and would then wait forever.
    lane().pool.ClearMarkedBelow(serial);
    std::lock_guard guard(lock_);
    // Rounds down to whole chunks of 16384 serials: for serial 40000, chunks 0 and 1 go and chunk
    // 2 stays.
    const size_t entryChunks = size_t(std::min(serial, kDenseSerials) >> kEntryChunkShift);
    for (; forgottenEntryChunks_ < entryChunks; ++forgottenEntryChunks_)
        entries_.Release(forgottenEntryChunks_);
    overflow_.erase(overflow_.begin(), overflow_.lower_bound(serial));
    // A chunk that a lane is still filling is not in this list, so its places stay.
    std::erase_if(filledChunks_, [&](const FilledChunk& filled) {
        if (filled.newest >= serial)
            return false;
        pooled_.Release(filled.chunk);
        return true;
    });
}

bool TokenTextStore::GetTextCopy(Token token, std::u16string& copy) const {
    std::u16string_view text;
    if (!GetText(token, text))
        return false;
    copy.assign(text);
    return true;
}
