/*
 * Tests the page store through its public calls, along with the helpers that read page names and
 * URLs. Small budgets make eviction and refusal reachable with modest texts, and hand-made GUID
 * makers bring about the repeated, failing and null keys that the real one would hardly give. The
 * sizes in these tests count the 36 characters of the key as well as text, charset and URL.
 */
#include "webproxy/server/pagecache.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

std::u16string keyOf(const std::u16string& name) {
    return PageCacheKeyFromName(name);
}

TEST(PageCache, NamesCarryTheKeyAndTheURLWithoutItsScheme) {
    struct Case {
        const char16_t* url;
        const char16_t* tail;
    };
    PageCache cache;
    for (Case c : std::initializer_list<Case>{{u"HTTP://Example.com/a", u"Example.com/a"},
                                              {u"https://e.com/", u"e.com/"},
                                              {u"file:///C:/x.html", u"/C:/x.html"},
                                              {u"ftp://e.com/x", u"ftp://e.com/x"}}) {
        std::u16string name;
        ASSERT_EQ(cache.Add(u"page", u"utf-8", c.url, name), S_OK);
        std::u16string key = keyOf(name);
        EXPECT_EQ(key.size(), 36u);
        EXPECT_EQ(name, u"QnWebTrans|" + key + u"|" + c.tail);
        std::u16string text, charSet, url;
        ASSERT_TRUE(cache.Find(key, text, charSet, url));
        EXPECT_EQ(url, c.url);
        // The whole name is not a key.
        EXPECT_FALSE(cache.Find(name, text, charSet, url));
    }
}

constexpr int64_t kSmallBudget = 0x80000;

// Each page takes 36 + 150000 + 9 = 150045 units, so three fit in 524288 and a fourth does not.
// Finding the first page moves it ahead of the second, which is then the one to go.
TEST(PageCache, TheLeastRecentlyUsedPageGoesFirst) {
    PageCache cache(CoCreateGuid, kSmallBudget);
    std::u16string big(150000, u'x');
    std::u16string first, second, third, fourth;
    cache.Add(big, u"", u"http://1/", first);
    cache.Add(big, u"", u"http://2/", second);
    cache.Add(big, u"", u"http://3/", third);
    std::u16string text, charSet, url;
    ASSERT_TRUE(cache.Find(keyOf(first), text, charSet, url));
    cache.Add(big, u"", u"http://4/", fourth);
    EXPECT_TRUE(cache.Find(keyOf(first), text, charSet, url));
    EXPECT_FALSE(cache.Find(keyOf(second), text, charSet, url));
    EXPECT_TRUE(cache.Find(keyOf(third), text, charSet, url));
    EXPECT_LE(cache.TotalSize(), kSmallBudget);
}

TEST(PageCache, APageOfTheWholeBudgetFitsAndALargerOneIsRefused) {
    PageCache cache(CoCreateGuid, kSmallBudget);
    std::u16string name;
    // Leaves room for the key and for one character each of charset and URL, which fills the
    // budget to the last unit.
    std::u16string exact(size_t(kSmallBudget) - 36 - 2, u'x');
    EXPECT_EQ(cache.Add(exact, u"a", u"b", name), S_OK);
    EXPECT_EQ(cache.TotalSize(), kSmallBudget);
    std::u16string kept = name;
    name.clear();
    EXPECT_EQ(cache.Add(exact + u"y", u"a", u"b", name), E_OUTOFMEMORY);
    EXPECT_TRUE(name.empty());
    std::u16string text, charSet, url;
    // The refused page must not have pushed out the stored one.
    EXPECT_TRUE(cache.Find(keyOf(kept), text, charSet, url));
}

TEST(PageCache, AKeyInUseIsNeverAnsweredWithAnotherPage) {
    // A generator that repeats itself, then fails.
    int calls = 0;
    PageCache cache([&](GUID* g) {
        // The first Add uses call 1. The second gets the same GUID from call 2, finds it taken,
        // and its three remaining attempts fail, so it gives up with E_FAIL.
        ++calls;
        *g = GUID{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
        return calls <= 2 ? S_OK : E_FAIL;
    });
    std::u16string first, second;
    EXPECT_EQ(cache.Add(u"first page", u"", u"http://a/", first), S_OK);
    EXPECT_EQ(cache.Add(u"second page", u"", u"http://b/", second), E_FAIL);
    EXPECT_TRUE(second.empty());
    std::u16string text, charSet, url;
    ASSERT_TRUE(cache.Find(keyOf(first), text, charSet, url));
    EXPECT_EQ(text, u"first page");
    EXPECT_EQ(cache.Count(), 1u);

    // A null GUID is refused even when the maker reports success.
    PageCache nullGuids([](GUID* g) {
        *g = GUID_NULL;
        return S_OK;
    });
    EXPECT_EQ(nullGuids.Add(u"page", u"", u"http://a/", first), E_FAIL);
    EXPECT_EQ(nullGuids.Count(), 0u);
}

// 1200 pages of 2050 units come to 2460000, far below the default budget, so nothing is evicted
// here; the threads contend over adding and finding.
TEST(PageCache, IsSafeUnderConcurrentUse) {
    PageCache cache;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 300; ++i) {
                std::u16string name, text, charSet, url;
                cache.Add(std::u16string(2000, u'p'), u"utf-8", u"http://x/", name);
                cache.Find(keyOf(name), text, charSet, url);
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_LE(cache.TotalSize(), PageCache::kBudget);
}

TEST(PageCacheURL, OnlyAPrivateFieldOfTheHostNamesACachedPage) {
    struct Case {
        const char16_t* url;
        bool cached;
    };
    // Covers the marker after other fields, with bars escaped in either case, and at the very
    // start, then in a query, in a path and in the middle of a field. A URL added here needs at
    // least 20 characters, because the failure message copies that many.
    for (Case c : std::initializer_list<Case>{
             {u"http://TranslatePage|QnWebTrans|k|example.com/a", true},
             {u"f|TranslatePage|QnWebTrans%7Ck%7Cexample.com/a", true},
             {u"QnWebTrans%7ck%7cexample.com", true},
             {u"http://example.com/search?q=QnWebTrans|k|x", false},
             {u"http://example.com/QnWebTrans|k|x", false},
             {u"http://xQnWebTrans|k|example.com/", false},
         })
        EXPECT_EQ(IsPageCacheURL(c.url), c.cached) << std::string(c.url, c.url + 20);
    EXPECT_EQ(PageCacheKeyFromName(u"QnWebTrans|abc|host/x"), u"abc");
    // Without a closing bar the key runs to the end of the name.
    EXPECT_EQ(PageCacheKeyFromName(u"TranslatePage|QnWebTrans|abc"), u"abc");
    EXPECT_EQ(PageCacheIDFromName(u"host/x"), u"");
}

} // namespace
