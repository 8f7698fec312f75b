// The engine streams of the workspace with the stand-in engine registered in
// the test's registry: what they hold, and the suite and options they give.

#include "editor/document/enginestreams.h"

#include "editor/document/checkedstream.h"
#include "editor/document/streamtesting.h"
#include "editor/document/workerstesting.h"
#include "engine/enginelookup.h"
#include "engine/engineoptionsptr.h"
#include "framework/objectprefvalue.h"
#include "platform/com/hresultexception.h"

namespace {

const char kPair[] = "English to Japanese";
const char16_t kSignature[] = u"StandIn/EnglishJapanese Standard/English to Japanese";
const char16_t kEngineID[] = u"English to Japanese->EnglishJapanese Standard::3.0";

// Supplies options objects with a known setting, the bytes they save as, and streams whose
// contents can be compared byte for byte.
class EngineStreamsTest : public WorkersTest {
protected:
    // Started options of the pair's engine with "HTML" set to `html`.
    static ComPtr<IDispatch> OptionsWithHtml(const char16_t* html) {
        TranslationEngineObjectSuite suite(ResolveEngineForPair(kPair));
        // The suite is local, so the returned pointer's own reference is what keeps the options
        // alive after it is gone.
        ComPtr<IDispatch> options = suite.GetPreferences();
        EngineOptionsPtr(options.get()).SetOption(u"HTML", html);
        return options;
    }
    static std::vector<uint8_t> SavedBytes(IDispatch* options) {
        std::vector<uint8_t> bytes;
        // The bytes are copied inside the callback, so the result does not depend on how long
        // `data` stays valid.
        UsePersistedObject(options,
                           [&](const BYTE* data, size_t size) { bytes.assign(data, data + size); });
        return bytes;
    }
    // Empty when the option was never set.
    static std::u16string HtmlOf(TranslationEngineObjectSuite& suite) {
        // Reading an option that was never set throws; mapping that to an empty string lets the
        // cases compare set and unset options alike.
        try {
            return EngineOptionsPtr(suite.GetPreferences().get()).GetOption(u"HTML");
        } catch (const HResultException&) {
            return {};
        }
    }

    TestStreams streams;
};

TEST_F(EngineStreamsTest, TheCurrentStreamHoldsPairSignatureAndOptionsWhenKept) {
    ComPtr<IDispatch> options = OptionsWithHtml(u"1");
    auto withOptions = streams.Empty();
    WriteEngineInfoStream(*withOptions, kPair, options.get());
    // The whole stream is compared, so a changed order or stray bytes fail as well as a wrong
    // value.
    EXPECT_EQ(TestStreams::BytesOf(*withOptions), LayoutBytes()
                                                      .Wide(u"English to Japanese")
                                                      .Wide(kSignature)
                                                      .Bytes(SavedBytes(options.get()))
                                                      .get());

    auto without = streams.Empty();
    // With null options the stream ends right after the signature, which the reader takes as
    // options not kept.
    WriteEngineInfoStream(*without, kPair, nullptr);
    EXPECT_EQ(TestStreams::BytesOf(*without),
              LayoutBytes().Wide(u"English to Japanese").Wide(kSignature).get());
}

TEST_F(EngineStreamsTest, ReadingStartsTheStoredPairsEngineAndTakesItsOptionsWhenTheyMatch) {
    ComPtr<IDispatch> options = OptionsWithHtml(u"1");
    // `keepBefore` is the caller's flag on entry and `keepAfter` the flag after reading. Opposite
    // values show that reading set it; equal values show that it was left alone.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool keepBefore;
        bool keepAfter;
        const char16_t* html;
    };
    // The first two cases hold the matching signature, so the flag follows whether bytes are left:
    // false turns true with options, true turns false without. In the last two the signature
    // differs, so the options bytes that follow are not loaded and "HTML" stays unset.
    const Case cases[] = {
        {"options kept in the file",
         LayoutBytes()
             .Wide(u"English to Japanese")
             .Wide(kSignature)
             .Bytes(SavedBytes(options.get())),
         false, true, u"1"},
        {"no options", LayoutBytes().Wide(u"English to Japanese").Wide(kSignature), true, false,
         u""},
        {"another engine's signature: the flag stays",
         LayoutBytes()
             .Wide(u"English to Japanese")
             .Wide(u"Other/1")
             .Bytes(SavedBytes(options.get())),
         true, true, u""},
        {"another engine's signature: the flag stays off",
         LayoutBytes().Wide(u"English to Japanese").Wide(u"").Bytes(SavedBytes(options.get())),
         false, false, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, since reading changes the flag through the reference.
        bool keep = c.keepBefore;
        TranslationEngineObjectSuite suite = ReadEngineInfoStream(*streams.Holding(c.bytes), keep);
        EXPECT_EQ(keep, c.keepAfter);
        // The engine is started in all four cases, also where the signature differs and the
        // options are skipped.
        EXPECT_TRUE(suite.HasEngine());
        EXPECT_EQ(suite.GetEngineInfo().GetLanguagePairNameA(), kPair);
        EXPECT_EQ(HtmlOf(suite), c.html);
    }
}

TEST_F(EngineStreamsTest, ReadingFailuresAreThrown) {
    ComPtr<IDispatch> options = OptionsWithHtml(u"1");
    std::vector<uint8_t> damaged = SavedBytes(options.get());
    // Flipping every bit of the first byte makes the data differ from what the engine saved, while
    // its length stays the same.
    damaged[0] ^= 0xFF;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // The cases fail at successive stages: both strings are readable but no engine serves the
    // pair, the second string breaks off, and finally the signature matches but the options do not
    // load.
    const Case cases[] = {
        {"a pair no engine serves", LayoutBytes().Wide(u"Klingon to Japanese").Wide(u"")},
        {"a stream ending inside the signature",
         LayoutBytes().Wide(u"English to Japanese").Text(u"StandIn")},
        {"options the engine cannot load",
         LayoutBytes().Wide(u"English to Japanese").Wide(kSignature).Bytes(damaged)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool keep = false;
        // Any exception type passes, because the failures arise in different layers.
        EXPECT_ANY_THROW(ReadEngineInfoStream(*streams.Holding(c.bytes), keep));
    }
}

TEST_F(EngineStreamsTest, TheOlderStreamHoldsTheEngineIDAndItsOptions) {
    TranslationEngineObjectSuite suite(ResolveEngineForPair(kPair));
    // A setting made before writing gives the options bytes a value that can be looked for after
    // they are loaded elsewhere.
    EngineOptionsPtr(suite.GetPreferences().get()).SetOption(u"SGML", u"1");
    auto stream = streams.Empty();
    WriteEngineInfoStreamOld(*stream, suite);
    EXPECT_EQ(TestStreams::BytesOf(*stream),
              LayoutBytes().Wide(kEngineID).Bytes(SavedBytes(suite.GetPreferences().get())).get());

    // What follows the ID loads into another engine's options.
    auto read = streams.Holding(TestStreams::BytesOf(*stream));
    // Reading the ID also moves the position to the first options byte; the load below takes
    // everything from there on.
    EXPECT_EQ(ReadWideStringFromStream(*read), kEngineID);
    // A second suite for the same pair, so the "SGML" value found in it must have come from the
    // stream.
    TranslationEngineObjectSuite other(ResolveEngineForPair(kPair));
    EXPECT_TRUE(LoadOptionsFromStream(*read, other.GetPreferences().get()));
    EXPECT_EQ(EngineOptionsPtr(other.GetPreferences().get()).GetOption(u"SGML"), u"1");
    // The first load used up the stream, so this one finds zero bytes and returns false before it
    // touches the options.
    EXPECT_FALSE(LoadOptionsFromStream(*read, other.GetPreferences().get())) << "nothing left";
}

} // namespace
