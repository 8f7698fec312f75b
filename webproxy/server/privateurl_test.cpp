/*
 * Pins down how URLs are split and joined and how private fields are taken off a host. The byte
 * version is checked part by part against a table, and the UTF-16 version mainly by splitting and
 * joining back to the same text. The prefix tests compare both string types on the same inputs.
 */
#include "webproxy/server/privateurl.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// One URL and the parts expected from it, in the order in which the tables below fill them.
struct SplitCase {
    const char* url;
    const char* scheme;
    const char* host;
    const char* path;
    int port;
    bool hasPort;
};

TEST(SplitURLA, SplitsSchemeHostPortAndPath) {
    for (SplitCase c : std::initializer_list<SplitCase>{
             {"http://TranslatePage|example.com:8000/a/b.html?x=1", "http",
              "TranslatePage|example.com", "/a/b.html?x=1", 8000, true},
             {"http://TranslatePage%7Cexample.com/a", "http", "TranslatePage|example.com", "/a", 80,
              false},
             {"http://TranslatePage%7cexample.com/a", "http", "TranslatePage|example.com", "/a", 80,
              false},
             {"example.com/a", "", "example.com", "/a", 80, false},
             {"/a?next=http://b.com/", "", "", "/a?next=http://b.com/", 80, false},
             {"example.com:/a", "", "example.com", "/a", 80, true},
             // A relative link without "/" stays all path.
             {"page.html", "", "", "page.html", 80, false},
             // An absolute URL without a path is all host.
             {"http://example.com", "http", "example.com", "", 80, false},
             {"http://example.com:8080", "http", "example.com", "", 8080, true},
             // Ports are digits only, 1 to 65535.
             {"http://example.com:80abc/", "http", "example.com", "/", 0, true},
             {"http://example.com:65536/", "http", "example.com", "/", 0, true},
             {"http://example.com:-1/", "http", "example.com", "/", 0, true},
             {"http://example.com:0/", "http", "example.com", "/", 0, true},
             {"http://example.com:65535/", "http", "example.com", "/", 65535, true},
             // What stands before "://" is a scheme only when it reads as one.
             {"p:?/h://f", "", "p", "/h://f", 0, true},
             {"a/b://c", "", "a", "/b://c", 80, false},
         }) {
        std::string scheme, host, path;
        // A split gives 0 to 65535, so -5 would show that the port was never set.
        int port = -5;
        bool hasPort = false;
        SplitURLA(c.url, scheme, host, path, port, &hasPort);
        EXPECT_EQ(scheme, c.scheme) << c.url;
        EXPECT_EQ(host, c.host) << c.url;
        EXPECT_EQ(path, c.path) << c.url;
        EXPECT_EQ(port, c.port) << c.url;
        EXPECT_EQ(hasPort, c.hasPort) << c.url;
    }
}

TEST(SplitURL, JoinGivesTheURLBackWithThePortItNamed) {
    // The first two URLs differ only in the written ":80"; both give port 80, and hasPort alone
    // decides whether it comes back.
    for (const char16_t* url : {u"http://example.com:80/a", u"http://example.com/a",
                                u"https://h:8443/p?q", u"host/p", u"http://example.com"}) {
        EXPECT_EQ(JoinURL(SplitURL(url)), url);
    }
    // An escaped bar would come back as "|" and not as it was written, so the parts are compared
    // here instead of the joined text.
    URLParts parts = SplitURL(u"http://a%7Cb.com:81/x");
    EXPECT_EQ(parts.host, u"a|b.com");
    EXPECT_EQ(parts.port, 81);
}

TEST(PrivatePrefix, SeparatesTheFieldsFromTheRealHost) {
    struct Case {
        const char* text;
        const char* prefix;
        const char* real;
    };
    // A text that ends in "|" is all prefix and leaves an empty host.
    for (Case c : std::initializer_list<Case>{
             {"f|TranslatePage|example.com", "f|TranslatePage|", "example.com"},
             {"example.com", "", "example.com"},
             {"a|b|", "a|b|", ""}}) {
        EXPECT_EQ(PrivatePrefixOf(c.text), c.prefix);
        EXPECT_EQ(RealHostOf(c.text), c.real);
        // The cases are ASCII, so copying each char into a char16_t gives the same text in UTF-16.
        std::u16string wide(c.text, c.text + std::strlen(c.text));
        std::u16string real(c.real, c.real + std::strlen(c.real));
        EXPECT_EQ(AfterLastBarW(wide), real);
    }
}

TEST(StripPrivatePrefixW, TakesTheFieldsOffTheHostOnly) {
    // The bar in the path has to survive, which shows that the last bar is looked for in the host
    // and not in the whole URL.
    EXPECT_EQ(StripHostCommand(u"http://f|TranslatePage|example.com/a|b"),
              u"http://example.com/a|b");
    EXPECT_EQ(StripHostCommand(u"http://TranslatePage|example.com"), u"http://example.com");
    EXPECT_EQ(StripHostCommand(u"http://example.com:8000/"), u"http://example.com:8000/");
}

} // namespace
