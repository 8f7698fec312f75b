/*
 * Keeps pages in memory under random keys, within a budget counted in code units. Add stores a
 * page and builds the name that a private URL carries; PageCacheKeyFromName takes the key out of
 * that name again, and Find wants this bare key. The map holds the pages and the list their order
 * of use, each map entry pointing at its list node. Both and the total change together under one
 * lock.
 */
#include "webproxy/server/pagecache.h"

#include "webproxy/server/privateurl.h"
#include "webproxy/server/proxystrings.h"

#include <cstdio>

namespace {

bool startsWithNoCase(const std::u16string& text, const char16_t* prefix) {
    int length = int(std::char_traits<char16_t>::length(prefix));
    return int(text.size()) >= length && EqualNoCaseW(text.data(), length, prefix, length);
}

std::u16string keyText(const GUID& g) {
    char text[40];
    std::snprintf(text, sizeof text, "%08lx-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                  static_cast<unsigned long>(g.Data1), g.Data2, g.Data3, g.Data4[0], g.Data4[1],
                  g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
    // 32 digits and 4 hyphens; the closing zero is left out.
    return std::u16string(text, text + 36);
}

// Tries for a key that is not in use; a generator that keeps failing or
// repeating itself gives up.
constexpr int kKeyAttempts = 4;

} // namespace

PageCache::PageCache(GuidMaker makeGuid, int64_t budget)
    : makeGuid_(std::move(makeGuid)), budget_(budget) {}

PageCache& PageCache::Instance() {
    static PageCache cache;
    return cache;
}

// Used both when a page is added to the total and when it is taken off, so an entry must not
// change while it is stored.
int64_t PageCache::sizeOf(const std::u16string& key, const PageCacheEntry& entry) {
    return int64_t(key.size() + entry.pageText.size() + entry.charSet.size() + entry.url.size());
}

HRESULT PageCache::Add(const std::u16string& pageText, const std::u16string& charSet,
                       const std::u16string& url, std::u16string& name) {
    // Shortened for the name only; the entry keeps the URL with its scheme.
    std::u16string shortUrl = url;
    for (const char16_t* scheme : {u"http://", u"https://", u"file://"}) {
        if (startsWithNoCase(shortUrl, scheme)) {
            shortUrl.erase(0, std::char_traits<char16_t>::length(scheme));
            break;
        }
    }
    PageCacheEntry entry{pageText, charSet, url};
    std::lock_guard lock(lock_);
    // Any 36 characters stand in for the key, as all keys have that length. Refusing here, before
    // makeRoom, keeps a page that can never fit from emptying the store.
    if (sizeOf(std::u16string(36, u'0'), entry) > budget_)
        return E_OUTOFMEMORY;
    std::u16string key;
    for (int attempt = 0; attempt < kKeyAttempts && key.empty(); ++attempt) {
        GUID g{};
        if (FAILED(makeGuid_(&g)) || g == GUID_NULL)
            continue;
        std::u16string candidate = keyText(g);
        if (!entries_.count(candidate))
            key = candidate;
    }
    if (key.empty())
        return E_FAIL;
    int64_t size = sizeOf(key, entry);
    makeRoom(size);
    // The list node comes first because the map entry stores its iterator.
    recency_.push_front(key);
    entries_.emplace(key, Stored{std::move(entry), recency_.begin()});
    total_ += size;
    name = kPageCacheMarker + key + u"|" + shortUrl;
    return S_OK;
}

void PageCache::makeRoom(int64_t size) {
    // With a budget of 100 and a total of 90, a page of 30 drops pages from the back until the
    // total is 70 or less.
    while (total_ + size > budget_ && !recency_.empty()) {
        auto found = entries_.find(recency_.back());
        total_ -= sizeOf(found->first, found->second.entry);
        entries_.erase(found);
        recency_.pop_back();
    }
}

bool PageCache::Find(const std::u16string& key, std::u16string& pageText, std::u16string& charSet,
                     std::u16string& url) {
    std::lock_guard lock(lock_);
    auto found = entries_.find(key);
    if (found == entries_.end())
        return false;
    // Copied out under the lock, since another thread may evict the entry right afterwards.
    pageText = found->second.entry.pageText;
    charSet = found->second.entry.charSet;
    url = found->second.entry.url;
    // Splicing moves the node without copying the key, and the stored iterator stays valid.
    recency_.splice(recency_.begin(), recency_, found->second.recency);
    return true;
}

int64_t PageCache::TotalSize() const {
    std::lock_guard lock(lock_);
    return total_;
}

size_t PageCache::Count() const {
    std::lock_guard lock(lock_);
    return entries_.size();
}

std::u16string PageCacheKeyFromName(const std::u16string& name) {
    std::u16string marker = kPageCacheMarker;
    size_t at = name.find(marker);
    if (at == std::u16string::npos)
        return std::u16string();
    size_t start = at + marker.size();
    size_t end = name.find(u'|', start);
    return name.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start);
}

bool IsPageCacheURL(const std::u16string& url) {
    std::u16string text = UnescapeBarsW(url);
    if (startsWithNoCase(text, u"http://"))
        text.erase(0, 7);
    size_t marker = text.find(kPageCacheMarker);
    if (marker == std::u16string::npos)
        return false;
    // In "example.com/QnWebTrans|k" the slash is at 11 and the marker at 12, so it belongs to the
    // path. In "xQnWebTrans|k" the marker follows an "x" rather than a bar and opens no field.
    size_t slash = text.find(u'/');
    bool inHost = slash == std::u16string::npos || marker < slash;
    bool opensField = marker == 0 || text[marker - 1] == u'|';
    return inHost && opensField;
}
