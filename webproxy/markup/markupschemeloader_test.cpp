/*
 * Loads schemes through MarkupSchemeLoader and checks the tables, the recorded errors and the
 * caching. The fixture writes scheme texts to a temporary folder and gives each load a fresh
 * loader, so what two loads share can only come through the cache. That cache outlives a single
 * test, which is why tests compare table addresses to tell a cached scheme from one parsed again
 * and use file names of their own.
 */
#include "webproxy/markup/markupschemeloader.h"

#include "webproxy/markup/markupschemeresources.h"
#include "webproxy/markup/schemetesting.h"
#include "webproxy/markup/tokentextstore.h"

#include "platform/com/comobject.h"
#include "platform/testing/tempdir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

namespace {

// The loader keeps its severities in its own source file, so their values are repeated here and
// must change with them.
constexpr LONG kError = 3;
constexpr LONG kWarning = 2;

// Each test gets its own folder, text store and error recorder, so counts of reports start at
// zero.
class SchemeLoading : public testing::Test {
protected:
    // Writes a scheme file and returns its URL.
    std::string schemeFile(const std::string& name, const std::string& text) {
        const auto path = dir / name;
        // The temporary stream is closed at the end of the statement, so the text is on disk
        // before a load opens it. Binary mode keeps "\r\n" as written.
        std::ofstream(path, std::ios::binary) << text;
        return "file:///" + path.string();
    }

    void load(SGMLMarkupTags& scheme, const std::string& url) {
        MarkupSchemeLoader().Load(scheme, url, &store, errors.get());
    }

    // Keeps the file's contents but moves its time on, as an edit would.
    static void touch(const std::string& url, const std::string& text) {
        const std::string path = url.substr(8);
        const auto before = std::filesystem::last_write_time(path);
        // The given text replaces the old one. The time is then set two seconds past the former
        // one, so the change shows even where both writes fall within one tick of the file
        // system's clock.
        std::ofstream(path, std::ios::binary) << text;
        std::filesystem::last_write_time(path, before + std::chrono::seconds(2));
    }

    TempDir dir{"scheme-test"};
    TokenTextStore store;
    ComPtr<RecordedErrors> errors = MakeComObject<RecordedErrors>();
};

TEST_F(SchemeLoading, TheBuiltInSchemeHoldsTheHtmlElementsAndReferences) {
    SGMLMarkupTags scheme;
    load(scheme, "builtin://HTMLMarkup");
    EXPECT_TRUE(errors->reports.empty());
    EXPECT_EQ(scheme.Tags().size(), 93u);
    EXPECT_EQ(scheme.CharRefs().size(), 252u);
    // Names in lists are upper-cased on reading, while names of character references, checked
    // below, keep their case.
    EXPECT_EQ(scheme.GlobalTranslateAttributes(), NameSet{u"TITLE"});
    EXPECT_EQ(scheme.PreservedCharRefs(), NameSet{u"nbsp"});
    EXPECT_EQ(scheme.CharRefs().at(0xA0), u"nbsp");
    EXPECT_EQ(scheme.CharRefs().at(0xFF), u"yuml");
    EXPECT_EQ(scheme.CharRefs().at(0x20AC), u"euro");
    EXPECT_EQ(scheme.CharRefs().at(0x2666), u"diams");
    // These two differ only in the case of the first letter and must stay separate entries.
    EXPECT_EQ(scheme.CharRefs().at(0xC0), u"Agrave");
    EXPECT_EQ(scheme.CharRefs().at(0xE0), u"agrave");
    EXPECT_EQ(scheme.TextStore(), &store);
    for (const auto& [name, properties] : scheme.Tags())
        EXPECT_TRUE(properties.dontCopyAttributes.empty()) << std::string(name.begin(), name.end());
    const std::string_view text = *FindMarkupSchemeResource("HTMLMarkup");
    // The carried text has "\r\n" line ends, so the counts above also show that carriage returns
    // do not spoil the parsing.
    EXPECT_NE(text.find("\r\n"), std::string_view::npos);
}

// The last load differs from the first in its resource name, not just in case. It holds equal
// tables at another address, because each name is parsed and cached for itself.
TEST_F(SchemeLoading, BuiltInSchemesAreParsedOncePerName) {
    SGMLMarkupTags first, second, japanese, otherCase;
    load(first, "builtin://HTMLMarkup");
    load(second, "builtin://HTMLMarkup");
    load(otherCase, "builtin://htmlmarkup");
    load(japanese, "builtin://HTMLMarkupJ");
    // Taken from the cache, a scheme shares the cached tables.
    EXPECT_EQ(&first.Tags(), &second.Tags());
    EXPECT_EQ(&first.Tags(), &otherCase.Tags());
    EXPECT_EQ(japanese.Tags(), first.Tags());
    EXPECT_EQ(japanese.CharRefs(), first.CharRefs());
    EXPECT_NE(&japanese.Tags(), &first.Tags());
    // The text store is set after a cache hit as well.
    EXPECT_EQ(second.TextStore(), &store);
}

TEST_F(SchemeLoading, AMissingSchemeIsReportedAndChangesNothing) {
    SGMLMarkupTags scheme;
    load(scheme, "builtin://HTMLMarkup");
    load(scheme, "builtin://NoSuchScheme");
    load(scheme, "file:///" + (dir / "missing.scheme").string());
    // The first load succeeds and adds no report, so the two reports come from the missing
    // resource and the missing file, in that order.
    ASSERT_EQ(errors->reports.size(), 2u);
    EXPECT_EQ(errors->reports[0].severity, kError);
    EXPECT_EQ(errors->reports[0].code, MarkupSchemeLoader::SchemeNotFound);
    EXPECT_EQ(errors->reports[0].argument, u"NoSuchScheme");
    EXPECT_EQ(errors->reports[0].summary, u"Cannot find the markup scheme file 'NoSuchScheme'");
    EXPECT_EQ(errors->reports[1].code, MarkupSchemeLoader::SchemeNotFound);
    // The elements of the first load are still there, as both failures happen before the scheme is
    // cleared.
    EXPECT_EQ(scheme.Tags().size(), 93u);
}

// Prefixes are matched with their case and in full: one slash too few or a capital letter makes
// the URL an unknown one.
TEST_F(SchemeLoading, OtherURLsLoadNothingAndReportNothing) {
    SGMLMarkupTags scheme;
    for (const char* url : {"", "http://example.com/scheme", "builtin:/HTMLMarkup", "FILE:///tmp/x",
                            "Builtin://HTMLMarkup"})
        load(scheme, url);
    EXPECT_TRUE(errors->reports.empty());
    EXPECT_TRUE(scheme.Tags().empty());
    // Load returns before it sets the text store, so even that stays untouched.
    EXPECT_EQ(scheme.TextStore(), nullptr);
}

TEST_F(SchemeLoading, FaultsInTheTextAreReportedAndLoadingGoesOn) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::pair<LONG, std::u16string>> reports; // code, argument
        // Given in upper case, as FindTagPropertiesByName does not fold its argument.
        const char16_t* element;                              // defined all the same
    };
    // The cases cover words and items out of place, attributes that are unknown or exclude each
    // other, and two texts that are unusual but give no report. In the last one the second TAG has
    // to close the first.
    const Case cases[] = {
        {"a word at the top level", "stray <TAG NAME=X></TAG>", {{28, u"stray"}}, u"X"},
        {"an unknown item", "<FOO bar>\n<TAG NAME=X></TAG>", {{28, u"<FOO bar>\n"}}, u"X"},
        {"an unknown attribute", "<TAG NAME=X SHINY></TAG>", {{30, u"SHINY"}}, u"X"},
        {"empty and atomic", "<TAG NAME=\"Xy\" EMPTY TREATASEMPTY></TAG>", {{31, u"Xy"}}, u"XY"},
        {"a name without quotes", "<tag name=lower breaking></tag>", {}, u"LOWER"},
        {"no end of TAG", "<TAG NAME=A><CANCONTAIN>B</CANCONTAIN><TAG NAME=B>", {}, u"B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder is shared by all cases of the loop.
        errors->reports.clear();
        SGMLMarkupTags scheme;
        // The case's name becomes the file name, so each case has a path that the cache has not
        // seen.
        load(scheme, schemeFile(std::string(c.name) + ".scheme", c.text));
        // Stops here on a different count, since the loop below indexes both lists.
        ASSERT_EQ(errors->reports.size(), c.reports.size());
        for (size_t i = 0; i < c.reports.size(); ++i) {
            EXPECT_EQ(errors->reports[i].severity, kWarning);
            EXPECT_EQ(errors->reports[i].code, c.reports[i].first);
            EXPECT_EQ(errors->reports[i].argument, c.reports[i].second);
        }
        EXPECT_NE(scheme.FindTagPropertiesByName(c.element), nullptr);
    }
}

TEST_F(SchemeLoading, TheTextFormat) {
    SGMLMarkupTags scheme;
    // Keywords come in mixed case, one list is broken by a comment and a line end, and the last
    // list of P has no end tag, so </TAG> has to close both.
    load(scheme, schemeFile("format.scheme",
                            "<varnelsgml version=0.0>\r\n"
                            "<! -- a comment with <TAG NAME=NOT> inside -- -->\r\n"
                            "<TranslateAttributes> title summary </TRANSLATEATTRIBUTES>\r\n"
                            "<TAG NAME=\"P\" BREAKING>\r\n"
                            "  <CANCONTAIN> b <!-- between --> i\r\n  em </CANCONTAIN>\r\n"
                            "  <DONTCOPYATTRIBUTES> onclick </DONTCOPYATTRIBUTES>\r\n"
                            "  <TRANSLATEATTRIBUTES> alt\r\n"
                            "</TAG>\r\n"
                            "<TAG NAME=\"SCRIPT\" TREATASEMPTY DONTCOPY></TAG>\r\n"
                            "<CHARREF NAME=\"nbsp\" UNICODEHEX=xa0 PRESERVE>\r\n"
                            "<CHARREF NAME=\"Eacute\" UNICODEHEX=\"C9\">\r\n"
                            "<CHARREF NAME=\"eacute\" UNICODEHEX=E9>\r\n"
                            "<CHARREF NAME=\"again\" UNICODEHEX=E9>\r\n"
                            "<CHARREF NAME=\"toolarge\" UNICODEHEX=12345>\r\n"
                            "/ >\r\n"));
    EXPECT_TRUE(errors->reports.empty());
    EXPECT_EQ(scheme.GlobalTranslateAttributes(), (NameSet{u"SUMMARY", u"TITLE"}));
    // Only P and SCRIPT count: the TAG inside the comment must not define an element.
    ASSERT_EQ(scheme.Tags().size(), 2u);
    const TagProperties& p = scheme.Tags().at(u"P");
    EXPECT_TRUE(p.breaking);
    EXPECT_EQ(p.canContain, (NameSet{u"B", u"EM", u"I"}));
    EXPECT_EQ(p.dontCopyAttributes, NameSet{u"ONCLICK"});
    EXPECT_EQ(p.translateAttributes, NameSet{u"ALT"});
    const TagProperties& script = scheme.Tags().at(u"SCRIPT");
    EXPECT_TRUE(script.treatAsEmpty && script.dontCopy && !script.empty);
    // E9 keeps its first name, "eacute", and "again" is ignored. "toolarge" is left out because
    // 0x12345 does not fit one code unit.
    EXPECT_EQ(scheme.CharRefs(), (std::map<char16_t, std::u16string>{
                                     {0xA0, u"nbsp"}, {0xC9, u"Eacute"}, {0xE9, u"eacute"}}));
    EXPECT_EQ(scheme.PreservedCharRefs(), NameSet{u"nbsp"});
}

TEST_F(SchemeLoading, LoadingReplacesWhatTheSchemeHeld) {
    SGMLMarkupTags scheme;
    load(scheme, "builtin://HTMLMarkup");
    load(scheme, schemeFile("small.scheme", "<TAG NAME=ONLY></TAG>"));
    EXPECT_EQ(scheme.Tags().size(), 1u);
    EXPECT_TRUE(scheme.CharRefs().empty());
    // The built-in scheme comes back whole although the same object was cleared and refilled in
    // between: clearing takes new tables and leaves the cached ones alone.
    load(scheme, "builtin://HTMLMarkup");
    EXPECT_EQ(scheme.Tags().size(), 93u);
    EXPECT_EQ(scheme.FindTagPropertiesByName(u"ONLY"), nullptr);
}

TEST_F(SchemeLoading, AFileSchemeIsReadAgainWhenItsFileChanges) {
    const std::string url = schemeFile("changing.scheme", "<TAG NAME=FIRST></TAG>");
    SGMLMarkupTags scheme;
    load(scheme, url);
    EXPECT_NE(scheme.FindTagPropertiesByName(u"FIRST"), nullptr);
    // The new text has a later file time, so the cached tables of the first text must not be used.
    touch(url, "<TAG NAME=SECOND></TAG>");
    load(scheme, url);
    EXPECT_EQ(scheme.FindTagPropertiesByName(u"FIRST"), nullptr);
    EXPECT_NE(scheme.FindTagPropertiesByName(u"SECOND"), nullptr);
    SGMLMarkupTags cached;
    load(cached, url);
    // Equal addresses show that the second reading took the first one's place in the cache.
    EXPECT_EQ(&cached.Tags(), &scheme.Tags()); // unchanged: from the cache
}

// The cached copy must not hide that the file is gone, and no exception may leave Load on the way
// to the report.
TEST_F(SchemeLoading, ACachedFileSchemeWhoseFileIsGoneIsReportedAsMissing) {
    const std::string url = schemeFile("going.scheme", "<TAG NAME=X></TAG>");
    SGMLMarkupTags scheme;
    load(scheme, url);
    std::filesystem::remove(url.substr(8));
    SGMLMarkupTags later;
    EXPECT_NO_THROW(load(later, url));
    ASSERT_EQ(errors->reports.size(), 1u);
    EXPECT_EQ(errors->reports[0].code, MarkupSchemeLoader::SchemeNotFound);
    EXPECT_TRUE(later.Tags().empty());
}

TEST_F(SchemeLoading, ASchemeThatCannotBeReadWholeIsReportedAndNotCached) {
    // A folder opens but does not read.
    std::filesystem::create_directory(dir / "folder.scheme");
    const std::string url = "file:///" + (dir / "folder.scheme").string();
    // The second attempt has to fail and report again; a scheme cached after the first would load
    // silently.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SGMLMarkupTags scheme;
        load(scheme, url);
        ASSERT_EQ(errors->reports.size(), size_t(attempt + 1));
        EXPECT_EQ(errors->reports.back().code, MarkupSchemeLoader::SchemeNotReadWhole);
        EXPECT_EQ(errors->reports.back().severity, kWarning);
    }
}

// Eight threads load the same two schemes fifty times each. Loaders, schemes and text stores
// belong to one round, so the cache is what the threads share.
TEST_F(SchemeLoading, ConnectionsLoadSchemesAtTheSameTime) {
    const std::string url = schemeFile("shared.scheme", "<TAG NAME=SHARED BREAKING></TAG>");
    std::vector<std::thread> connections;
    std::atomic<int> whole{0};
    for (int t = 0; t < 8; ++t)
        connections.emplace_back([&] {
            for (int page = 0; page < 50; ++page) {
                // Declared before the schemes that point to it, so it is destroyed after them.
                TokenTextStore pageStore;
                SGMLMarkupTags builtin, file;
                MarkupSchemeLoader().Load(builtin, "builtin://HTMLMarkup", &pageStore, nullptr);
                MarkupSchemeLoader().Load(file, url, &pageStore, nullptr);
                // A round counts only when both schemes are complete and the file's scheme has
                // this round's store, not that of another thread.
                if (builtin.Tags().size() == 93 && builtin.IsBreaking(u"<p>") &&
                    file.IsBreaking(u"<shared>") && file.TextStore() == &pageStore)
                    ++whole;
            }
        });
    // The threads use locals of this test by reference and must end before those go away.
    for (auto& connection : connections)
        connection.join();
    EXPECT_EQ(whole, 8 * 50);
}

// The stray word would give a warning; without an object to take it, loading must still go on to
// define X.
TEST_F(SchemeLoading, WithoutAnErrorObjectNothingIsReported) {
    SGMLMarkupTags scheme;
    MarkupSchemeLoader().Load(scheme, schemeFile("faulty.scheme", "stray <TAG NAME=X></TAG>"),
                              &store, nullptr);
    EXPECT_NE(scheme.FindTagPropertiesByName(u"X"), nullptr);
}

} // namespace
