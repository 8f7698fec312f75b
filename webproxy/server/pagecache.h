#pragma once
// The web translator's store of pages that are about to be translated: the
// browser add-ins hand in the page they show and then send the browser to
// a private URL that names it, so that the page is translated exactly as
// the user saw it. Bounded in size; the least recently used pages go first.

#include "platform/com/guid.h"
#include "platform/win/hresult.h"

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <string>

struct PageCacheEntry {
    std::u16string pageText;
    std::u16string charSet;
    // As the caller gave it, scheme included.
    std::u16string url;
};

class PageCache {
public:
    // Code units of keys, texts, charsets and URLs together (128 MiB of
    // text): a page as large as the pages the proxy serves fits.
    static constexpr int64_t kBudget = 0x4000000;

    using GuidMaker = std::function<HRESULT(GUID*)>;
    explicit PageCache(GuidMaker makeGuid = CoCreateGuid, int64_t budget = kBudget);

    static PageCache& Instance();

    // Stores a page under a new key and gives its page name: "QnWebTrans|",
    // the key, "|" and the URL without a leading "http://", "https://" or
    // "file://". S_OK; E_OUTOFMEMORY for a page larger than the whole budget;
    // E_FAIL when no new key could be made. Nothing is stored on failure.
    HRESULT Add(const std::u16string& pageText, const std::u16string& charSet,
                const std::u16string& url, std::u16string& name);
    // By key (not by name); finding a page counts as using it.
    bool Find(const std::u16string& key, std::u16string& pageText, std::u16string& charSet,
              std::u16string& url);

    int64_t TotalSize() const;
    size_t Count() const;

private:
    struct Stored {
        PageCacheEntry entry;
        std::list<std::u16string>::iterator recency;
    };
    static int64_t sizeOf(const std::u16string& key, const PageCacheEntry& entry);
    void makeRoom(int64_t size);

    GuidMaker makeGuid_;
    int64_t budget_;
    mutable std::mutex lock_;
    std::map<std::u16string, Stored> entries_;
    // Most recently stored or found first.
    std::list<std::u16string> recency_;
    int64_t total_ = 0;
};

// The key of a page name: the text between "QnWebTrans|" and the next "|"
// (or the end); empty when the name holds no marker.
std::u16string PageCacheKeyFromName(const std::u16string& name);
inline std::u16string PageCacheIDFromName(const std::u16string& name) {
    return PageCacheKeyFromName(name);
}

// The URL (with "|" escaped as "%7C" or not) names a cached page: the
// marker opens a private field of its host, not some text in its path.
bool IsPageCacheURL(const std::u16string& url);

inline constexpr char16_t kPageCacheMarker[] = u"QnWebTrans|";
