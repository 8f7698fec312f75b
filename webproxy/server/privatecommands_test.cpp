/*
 * Checks how command and engine fields are read from a host, which hosts and content types get
 * translated, and how a file extension is cut off. Most tests run a table of cases and print the
 * input on a failure. The preference files are shared between the tests, so each test that depends
 * on a preference sets or deletes it first.
 */
#include "webproxy/server/privatecommands.h"

#include "webproxy/server/httpconnectionthread.h"
#include "webproxy/server/httpproxyprefs.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandCodeOf, TakesTheCommandAfterAnOptionalLinkField) {
    struct Case {
        const char* host;
        int code;
    };
    // A command counts only at the start or after a single "f|": an engine field or a second "f|"
    // in front of it gives 0.
    for (Case c : std::initializer_list<Case>{
             {"UnTranslated|a.com", kCommandUntranslated},
             {"translatepage|a.com", kCommandTranslatePage},
             {"F|TranslatePageInterlinear|a.com", kCommandInterlinear},
             {"f|TranslatePageHAndA|a.com", kCommandHeadersAndAnchors},
             {"ShowOptionsDlg|x|a.com", kCommandShowOptions},
             {"English_to_Japanese|TranslatePage|a.com", 0},
             {"a.com", 0},
             {"f|f|TranslatePage|a.com", 0},
         })
        EXPECT_EQ(CommandCodeOf(c.host), c.code) << c.host;
}

TEST(ParseEngineField, ReadsThePairAndItsNumber) {
    // The default differs from the pair in the cases, so a result shows whether it was parsed or
    // fell back.
    HTTPProxyTranslationPrefFile().SetString("CurrentLanguagePair", "Chinese to Japanese");
    struct Case {
        const char* host;
        bool taken;
        const char* pair;
        LONG number;
    };
    // A 99 in the last column means that the number was left as the caller had it, which covers
    // unreadable and overflowing numbers as well as hosts without an engine field. The case
    // without "-" keeps its underscores and sets the number to 0.
    for (Case c : std::initializer_list<Case>{
             {"English_to_Japanese-3|TranslatePage|a.com", true, "English to Japanese", 3},
             {"English_to_Japanese|TranslatePage|a.com", true, "English_to_Japanese", 0},
             {"f|English_to_Japanese--7|a.com", true, "English to Japanese", -7},
             {"English_to_Japanese-x|a.com", true, "English to Japanese", 99},
             {"English_to_Japanese-99999999999|a.com", true, "English to Japanese", 99},
             {"translatepage|a.com", false, "Chinese to Japanese", 99},
             {"a.com", false, "Chinese to Japanese", 99},
             {"QnWebTrans|key|a.com", false, "Chinese to Japanese", 99},
         }) {
        // Both start with values that no case would parse, so an output left untouched can be told
        // from one that was set.
        std::string pair = "unset";
        LONG number = 99;
        EXPECT_EQ(ParseEngineField(c.host, pair, number), c.taken) << c.host;
        EXPECT_EQ(pair, c.pair) << c.host;
        EXPECT_EQ(number, c.number) << c.host;
    }
}

TEST(IsTranslatableHost, FollowsTheExclusionList) {
    HTTPProxyMainPrefFile prefs;
    // Starts from no list at all, where no host is excluded.
    prefs.DeleteValue("WebTranslatorProxyExclude");
    EXPECT_TRUE(IsTranslatableHost("www.example.com"));
    prefs.SetString("WebTranslatorProxyExclude", "intranet.local; example.com");
    EXPECT_FALSE(IsTranslatableHost("www.example.com"));
    EXPECT_TRUE(IsTranslatableHost("example.org"));
}

TEST(ShouldTranslate, HTMLAndPlainTextOfHostsThatAreNotExcluded) {
    HTTPProxyMainPrefFile().SetString("WebTranslatorProxyExclude", "intranet.local");
    // No client is needed, as only the decision is asked for and nothing is sent or received.
    HTTPConnectionThread connection(INVALID_SOCKET, std::make_shared<ThreadManager>(1));
    struct Case {
        const char* type;
        const char* host;
        bool translated;
    };
    // The intranet case carries a command in front of its host, so the exclusion has to be checked
    // against the real host. An empty content type is not translated.
    for (Case c : std::initializer_list<Case>{
             {"text/html; charset=utf-8", "TranslatePage|e.test", true},
             {"text/plain", "e.test", true},
             {"text/html", "TranslatePage|www.intranet.local", false},
             {"TEXT/HTML", "e.test", true},
             {"image/gif", "e.test", false},
             {"", "e.test", false},
         }) {
        HTTPMessage request, response;
        request.host = c.host;
        response.SetHeader("content-type", c.type);
        EXPECT_EQ(connection.ShouldTranslate(request, response), c.translated) << c.type << c.host;
    }
    // The list would otherwise stay in the preferences for whatever test runs next.
    HTTPProxyMainPrefFile().DeleteValue("WebTranslatorProxyExclude");
}

TEST(StripExtension, CutsAtTheLastDot) {
    EXPECT_EQ(StripExtension("kTranslateHNA.gif"), "kTranslateHNA");
    EXPECT_EQ(StripExtension("a.b.gif"), "a.b");
    EXPECT_EQ(StripExtension(".gif"), "");
    EXPECT_EQ(StripExtension("name"), "name");
}

} // namespace
