// The context builder against the registered stand-in, and the pieces in
// which the workers hand their texts to the engine.

#include "editor/document/backgroundcontextbuilder.h"

#include "editor/document/chunkedtranslationsource.h"
#include "editor/document/workerstesting.h"
#include "editor/document/workerthread.h"
#include "framework/apptesting.h"
#include "framework/textoffsetadjuster.h"
#include "platform/com/combstr.h"

#include <algorithm>

namespace {

using Lines = std::vector<std::string>;

// Returns the state the worker ends in. A wait that runs out is reported but doesn't end the test;
// the caller then gets kRunning and its own comparison fails too.
BackgroundContextBuilder::State BuildToTheEnd(BackgroundContextBuilder& builder) {
    builder.Start();
    EXPECT_TRUE(WorkersTest::WaitFor(
        [&] { return builder.GetState() != BackgroundContextBuilder::kRunning; }));
    return builder.GetState();
}

class BackgroundContextBuilderTest : public WorkersTest,
                                     public testing::WithParamInterface<EngineHome> {};

TEST_P(BackgroundContextBuilderTest, GivesTheSameContextOnEveryCall) {
    BackgroundContextBuilder builder(MakeEngine(GetParam(), "needsContext").get());
    EXPECT_EQ(builder.GetState(), BackgroundContextBuilder::kNotStarted);
    // 470 characters, or 471 once the LF becomes CR LF: more than two of the builder's pieces of
    // 200, with the line end inside the second.
    builder.SetText(std::u16string(300, u'a') + u"\nThe teacher reads. " +
                    std::u16string(150, u'b'));
    EXPECT_EQ(BuildToTheEnd(builder), BackgroundContextBuilder::kFinished);
    ComPtr<IDispatch> context = builder.GetContext();
    EXPECT_TRUE(context);
    EXPECT_EQ(builder.GetContext(), context);
    EXPECT_TRUE(ErrorLines().empty());
}

INSTANTIATE_TEST_SUITE_P(Homes, BackgroundContextBuilderTest,
                         testing::Values(EngineHome::TestThread, EngineHome::OwnApartment),
                         [](const auto& info) { return EngineHomeName(info.param); });

class BackgroundContextBuilderFaultTest : public WorkersTest {};

TEST_F(BackgroundContextBuilderFaultTest, FailuresEndInTheFailedStateWithOneLine) {
    struct Case {
        const char* name;
        LONG language;
        HRESULT takeOverFailure;
        ComPtr<IDispatch> engine;
        std::string line;
    };
    // The locator objects lack IContextBuilder, so the worker itself raises E_NOINTERFACE,
    // 0x80004002, logged in two languages. In the last case the take-over is made to fail with
    // E_OUTOFMEMORY, 0x8007000e.
    const Case cases[] = {
        {"no context builder", kUILanguageEnglish, S_OK, MakeLocator(),
         "HRESULT=0x80004002 error in BackgroundContextBuilderThread"},
        {"no context builder, in Japanese", kUILanguageJapanese, S_OK, MakeLocator(),
         "HRESULT=0x80004002 バックグラウンド・エラーが発生しました"},
        {"no take-over", kUILanguageEnglish, E_OUTOFMEMORY, MakeEngine(EngineHome::OwnApartment),
         "HRESULT=0x8007000e error in BackgroundContextBuilderThread"},
    };
    for (const Case& c : cases) {
        UILanguageScope language(c.language);
        SetTakeOverFailureForTesting(c.takeOverFailure);
        BackgroundContextBuilder builder(c.engine.get());
        builder.SetText(u"The teacher reads.");
        EXPECT_EQ(BuildToTheEnd(builder), BackgroundContextBuilder::kFailed) << c.name;
        EXPECT_FALSE(builder.GetContext()) << c.name;
        EXPECT_EQ(ErrorLines(), Lines{c.line}) << c.name;
        // Each case expects exactly one line, so those of the round before must be gone.
        ClearErrorLines();
    }
}

TEST(ChunkedTranslationSource, HandsOutPiecesThenTheEnd) {
    struct Case {
        const char* name;
        size_t length;
        size_t limit;
        std::vector<size_t> pieces;
    };
    // The trailing 0 is the empty piece that marks the end. 400 characters in pieces of 200 still
    // take three reads, as a full last piece doesn't tell the reader that nothing follows.
    const Case cases[] = {
        {"450 in pieces of 200", 450, 200, {200, 200, 50, 0}},
        {"exactly two pieces", 400, 200, {200, 200, 0}},
        {"one large piece", 450, 2000, {450, 0}},
        {"nothing", 0, 200, {0}},
    };
    for (const Case& c : cases) {
        auto source = MakeComObject<ChunkedTranslationSource>(
            std::make_shared<const std::u16string>(c.length, u'x'), c.limit);
        std::vector<size_t> pieces;
        do {
            // Checked before each read: handing out the last characters doesn't count as reaching
            // the end, only the empty piece after them does. The bound of 10 stops a source that
            // never ends.
            EXPECT_FALSE(source->EndReached()) << c.name;
            ComBstr piece;
            ASSERT_EQ(source->ReadCharacters(piece.put()), S_OK) << c.name;
            pieces.push_back(piece.length());
        } while (pieces.back() != 0 && pieces.size() < 10);
        EXPECT_EQ(pieces, c.pieces) << c.name;
        EXPECT_TRUE(source->EndReached()) << c.name;
    }
    auto source = MakeComObject<ChunkedTranslationSource>(
        std::make_shared<const std::u16string>(u"a\nbc"), 200);
    EXPECT_EQ(source->ReadCharacters(nullptr), STG_E_INVALIDPOINTER);
    // Positions count in the CR LF text: in a, CR, LF, b, c position 3 is the b, while in the LF
    // text it would be the c.
    source->SetReadPosition(3);
    ComBstr rest;
    ASSERT_EQ(source->ReadCharacters(rest.put()), S_OK);
    EXPECT_EQ(rest.str(), u"bc") << "read again from a position the worker set";
}

// The engine reads CR LF line ends made piece by piece, wherever a piece
// or a read position cuts a line end, and offsets in them map back.
TEST(ChunkedTranslationSource, GivesTheTextWithCrLfLineEnds) {
    struct Case {
        const char* name;
        std::u16string lf;
        size_t limit;
    };
    // With full pieces the second text is cut into a CR, LF b, CR LF, CR LF, c CR and LF, so line
    // ends fall both across and within pieces.
    const Case cases[] = {
        {"no line end", u"abc", 2},
        {"pieces cut between CR and LF", u"a\nb\n\nc\n", 2},
        {"one character a piece", u"\n\nab\n", 1},
        {"a CR kept as it is", u"a\r\nb", 3},
        {"line ends only", u"\n\n\n", 4},
    };
    for (const Case& c : cases) {
        const std::u16string crLf = ConvertLfToCrLf(c.lf);
        auto source = MakeComObject<ChunkedTranslationSource>(
            std::make_shared<const std::u16string>(c.lf), c.limit);
        std::u16string read;
        for (int i = 0; i < 100; ++i) {
            ComBstr piece;
            ASSERT_EQ(source->ReadCharacters(piece.put()), S_OK) << c.name;
            if (piece.length() == 0)
                break;
            EXPECT_LE(piece.length(), c.limit) << c.name;
            read += piece.str();
        }
        EXPECT_EQ(read, crLf) << c.name;
        // Back and forth over the text, as the sentence-by-sentence scan moves.
        source->SetPieceLimit(3);
        // Starts at the end, where the piece is empty, then jumps back to 0, so having reached the
        // end must not stick. In the second text position 2 lies between CR and LF, and the piece
        // starts with the LF.
        for (size_t from : {crLf.size(), size_t(0), size_t(2), crLf.size() - 1, size_t(1)}) {
            source->SetReadPosition(from);
            ComBstr piece;
            ASSERT_EQ(source->ReadCharacters(piece.put()), S_OK) << c.name;
            EXPECT_EQ(piece.str(), crLf.substr(std::min(from, crLf.size()), 3))
                << c.name << " from " << from;
        }
        std::vector<uint32_t> offsets;
        std::vector<uint32_t> expected;
        // Goes one past the end: an offset beyond the CR LF text must come out just as far beyond
        // the LF text.
        for (size_t i = 0; i <= crLf.size() + 1; ++i) {
            offsets.push_back(uint32_t(i));
            TextOffsetAdjuster plain;
            size_t lf = i <= crLf.size() ? ConvertCrLfToLf(crLf.substr(0, i), plain).size()
                                         : c.lf.size() + 1;
            // For a, CR, LF the offsets 0 to 3 must give 0, 1, 1, 2. The prefix that ends in the
            // CR has lost its LF and so keeps 2 characters, hence the step back to 1.
            if (i > 0 && i <= crLf.size() && crLf[i - 1] == u'\r' && i < crLf.size() &&
                crLf[i] == u'\n')
                --lf; // between a CR and its LF: before the LF
            expected.push_back(uint32_t(lf));
        }
        // Handed over in falling order, so the mapping can't rely on sorted offsets; the expected
        // values are turned round too, to keep the pairs matched.
        std::reverse(offsets.begin(), offsets.end());
        std::reverse(expected.begin(), expected.end());
        source->ToLfOffsets(offsets);
        EXPECT_EQ(offsets, expected) << c.name;
    }
}

} // namespace
