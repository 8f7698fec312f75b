// The scanner against the registered stand-in, over its whole-text scan and
// its sentence-by-sentence scan (an engine without the newest scanner), with
// the engine on the test's thread or in an apartment of its own.

#include "editor/document/backgroundscanner.h"

#include "editor/document/workerstesting.h"
#include "editor/document/workerthread.h"
#include "platform/win/tickcount.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using Lengths = std::vector<uint32_t>;

// Scans `text` to the end.
BackgroundScanner::State Scan(BackgroundScanner& scanner, std::u16string text,
                              bool moreTextFollows) {
    scanner.SetText(std::move(text), moreTextFollows);
    scanner.Start();
    // A wait that runs out marks the test failed but does not end it: the state is still returned,
    // and the caller's own comparison then shows kRunning beside the name of the case.
    EXPECT_TRUE(
        WorkersTest::WaitFor([&] { return scanner.GetState() != BackgroundScanner::kRunning; }));
    return scanner.GetState();
}

// The name becomes part of the test's name, so it may hold only letters, digits and underscores;
// the profile goes to MakeEngine and decides which scanners the engine offers.
struct ScanPath {
    const char* name;
    const char* profile;
};

const ScanPath kWholeText{"WholeText", ""};
const ScanPath kSentenceBySentence{"SentenceBySentence", "scanner2"};
const ScanPath kOldestScanner{"OldestScanner", "scanner1"};

// The parameter's order is fixed by the Combine below: element 0 is the scan path, element 1 the
// place the engine lives.
class BackgroundScannerTest : public WorkersTest,
                              public testing::WithParamInterface<std::tuple<ScanPath, EngineHome>> {
protected:
    ComPtr<IDispatch> Engine(const EngineOptions& options = {}) {
        return MakeEngine(std::get<1>(GetParam()), std::get<0>(GetParam()).profile, options);
    }
};

TEST_P(BackgroundScannerTest, FindsTheSentenceLengths) {
    struct Case {
        const char* name;
        std::u16string text;
        bool moreTextFollows;
        BackgroundScanner::State state;
        Lengths lengths;
    };
    // Lengths count the space after a sentence: "Dog bark. " gives 10, and "Cats purred." is left
    // out because it touches the end of the text. A piece that is the only one is reported whole
    // when nothing follows, as with the 9 of "Dog barks", and asks for more text otherwise. A line
    // end counts as one unit, so "Dog\nbarks. " is 11 and "Cat\nsat. " is 9; counted as CR LF they
    // would be 12 and 10.
    const Case cases[] = {
        // The engine read to the end: the last piece may go on in what follows.
        {"two sentences", u"Dog bark. Cats purred.", false, BackgroundScanner::kFinished, {10}},
        {"two sentences, more follows",
         u"Dog bark. Cats purred.",
         true,
         BackgroundScanner::kFinished,
         {10}},
        {"one unfinished piece", u"Dog barks", false, BackgroundScanner::kFinished, {9}},
        {"one unfinished piece, more follows",
         u"Dog barks",
         true,
         BackgroundScanner::kNeedsMoreText,
         {}},
        {"line ends count once",
         u"Dog\nbarks. Cat\nsat. End",
         false,
         BackgroundScanner::kFinished,
         {11, 9}},
        {"empty text", u"", false, BackgroundScanner::kFinished, {0}},
        {"empty text, more follows", u"", true, BackgroundScanner::kNeedsMoreText, {}},
    };
    // One scanner runs all the cases in turn, so a result left over from the case before would
    // show up as a wrong length here.
    BackgroundScanner scanner(Engine().get());
    for (const Case& c : cases) {
        EXPECT_EQ(Scan(scanner, c.text, c.moreTextFollows), c.state) << c.name;
        EXPECT_EQ(scanner.GetResults(), c.lengths) << c.name;
        // The text must come back with its LF line ends, whatever the worker converted for the
        // engine.
        EXPECT_EQ(scanner.GetText(), c.text) << c.name;
    }
    EXPECT_TRUE(ErrorLines().empty());
}

TEST_P(BackgroundScannerTest, LongTextsGiveTheLengthsOfTheWholeTextScan) {
    // Sentences cross the piece boundaries of both scans; few enough that the
    // sentence-by-sentence scan ends well within its second.
    std::u16string text;
    Lengths expected;
    const std::u16string sentences[] = {
        u"The teacher gives the student a new book, and the student reads it at home every "
        u"evening after dinner while his friends play football in the park near the station. ",
        u"Where\nis the station that my friend told me about when we met at school last week? ",
        u"My friend will buy a car tomorrow, if the shop near the station still has the red one "
        u"that we saw on Sunday morning!\n"};
    // The three sentences are 164, 83 and 117 units long, 364 a round. After 17 sentences the text
    // has 2067 units, so an eighteenth is added and the loop ends at 2184, leaving 17 expected
    // lengths once the last is dropped.
    for (int i = 0; text.size() < 2100; ++i) {
        const std::u16string& sentence = sentences[i % 3];
        text += sentence;
        // The trailing space or line end belongs to the sentence before it, so the size of the
        // whole literal is the length to expect.
        expected.push_back(uint32_t(sentence.size()));
    }
    expected.pop_back(); // it ran into the end of the text
    BackgroundScanner scanner(Engine().get());
    EXPECT_EQ(Scan(scanner, text, false), BackgroundScanner::kFinished);
    EXPECT_EQ(scanner.GetResults(), expected);
}

TEST_P(BackgroundScannerTest, ScansWhileTheStartingThreadIsBusy) {
    // A window busy with other work (its loop not turning) does not hold up
    // the worker reading a text of many pieces.
    std::u16string text;
    Lengths expected;
    // Each sentence is 26 units with its space, so 385 of them make 10010 units, and 384 lengths
    // remain after the last is dropped.
    while (text.size() < 10000) {
        text += u"The dog barks at the cat. ";
        expected.push_back(26);
    }
    expected.pop_back(); // it ran into the end of the text
    BackgroundScanner scanner(Engine().get());
    scanner.SetText(text, false);
    scanner.Start();
    // The loop below stands in for the busy window and must not call WaitFor, or the test would no
    // longer show that the worker gets on alone. The deadline turns a worker that hangs into a
    // failure.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (scanner.GetState() == BackgroundScanner::kRunning &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
    }
    EXPECT_EQ(scanner.GetState(), BackgroundScanner::kFinished);
    // Returns at once when the worker has ended; after a missed deadline it gives the worker a
    // further chance to end before its results are read.
    EXPECT_TRUE(WaitFor([&] { return scanner.GetState() != BackgroundScanner::kRunning; }));
    EXPECT_EQ(scanner.GetResults(), expected);
}

// Three paths times two engine homes run every test of the suite six times.
INSTANTIATE_TEST_SUITE_P(
    Paths, BackgroundScannerTest,
    testing::Combine(testing::Values(kWholeText, kSentenceBySentence, kOldestScanner),
                     testing::Values(EngineHome::TestThread, EngineHome::OwnApartment)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_" +
               EngineHomeName(std::get<1>(info.param));
    });

class BackgroundScannerFaultTest : public WorkersTest {};

TEST_F(BackgroundScannerFaultTest, FailuresEndInTheFailedStateWithOneLine) {
    struct Case {
        const char* name;
        ComPtr<IDispatch> engine;
        std::string line;
    };
    // The array keeps a reference to each engine until the loop is over, while the scanners come
    // and go.
    const Case cases[] = {
        {"a sentence of no length",
         MakeEngine(EngineHome::OwnApartment, "", {{u"StandInFaults", u"scanEndZero"}}),
         "Unknown internal error in BackgroundScanningThread"},
        {"no scanner", MakeLocator(), "HRESULT=E_NOINTERFACE error in BackgroundScanningThread"},
        {"no engine", nullptr, "HRESULT=E_INVALIDARG error in BackgroundScanningThread"},
    };
    for (const Case& c : cases) {
        BackgroundScanner scanner(c.engine.get());
        EXPECT_EQ(Scan(scanner, u"Dog bark. Cats purred.", false), BackgroundScanner::kFailed)
            << c.name;
        // Comparing the whole list, not searching it, also catches a second line for the same
        // failure.
        EXPECT_EQ(ErrorLines(), std::vector<std::string>{c.line}) << c.name;
        // Without this the next case would find this case's line in front of its own.
        ClearErrorLines();
    }
}

TEST_F(BackgroundScannerFaultTest, FailsWithALineWhenTheWorkerCannotTakeOver) {
    // Has to be set before Start, which is where the worker takes its interfaces over. Start does
    // not throw for this failure: it shows in the state and the error line, as a failure during
    // the scan does.
    SetTakeOverFailureForTesting(E_OUTOFMEMORY);
    BackgroundScanner scanner(MakeEngine(EngineHome::OwnApartment).get());
    EXPECT_EQ(Scan(scanner, u"Dog bark.", false), BackgroundScanner::kFailed);
    EXPECT_TRUE(scanner.GetResults().empty());
    EXPECT_EQ(ErrorLines(),
              std::vector<std::string>{"HRESULT=E_OUTOFMEMORY error in BackgroundScanningThread"});
}

TEST_F(BackgroundScannerFaultTest, SentenceBySentenceStopsAfterASecondWithWhatItFound) {
    // The clock moves 300 ms each time it is read: after each sentence at least.
    auto now = std::make_shared<std::atomic<DWORD>>(0);
    // The source holds a share of the counter, so the counter lives as long as the source does; it
    // is atomic because the worker reads the clock on its own thread.
    SetTickCountSource([now] { return now->fetch_add(300); });
    BackgroundScanner scanner(MakeEngine(EngineHome::OwnApartment, "scanner2").get());
    std::u16string text;
    for (int i = 0; i < 8; ++i)
        text += u"Dog bark. ";
    // More text follows, yet the state is kFinished and not kNeedsMoreText, because complete
    // sentences were found before the time ran out.
    BackgroundScanner::State state = Scan(scanner, text, true);
    SetTickCountSource(nullptr);
    EXPECT_EQ(state, BackgroundScanner::kFinished);
    Lengths found = scanner.GetResults();
    EXPECT_FALSE(found.empty());
    // With a start at 0 and one reading after each sentence, the clock shows 300, 600, 900 and
    // 1200, so the second is over after the fourth sentence at the latest. More readings only make
    // it end sooner, hence a limit and not an exact count.
    EXPECT_LE(found.size(), 4u) << "the rest stays unscanned";
    EXPECT_EQ(found, Lengths(found.size(), 10));
}

TEST_F(BackgroundScannerFaultTest, ANewTextLetsTheRunningWorkerGo) {
    BackgroundScanner scanner(MakeEngine(EngineHome::OwnApartment).get());
    EXPECT_EQ(scanner.GetState(), BackgroundScanner::kNotStarted);
    scanner.SetText(u"Dog bark. Cats purred.", false);
    scanner.Start();
    // Set without waiting for the first scan, which may be running or already done; in both cases
    // neither its state nor its lengths may show through for the new text.
    scanner.SetText(u"Dog barks", false);
    EXPECT_EQ(scanner.GetState(), BackgroundScanner::kNotStarted);
    EXPECT_TRUE(scanner.GetResults().empty());
}

} // namespace
