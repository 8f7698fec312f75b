// The translation cycle of the quick translation window on the stand-in
// engine, with the typing pause measured on a clock of the test's.

#include "engine/engineoptionsptr.h"
#include "framework/alertdlgs.h"
#include "framework/apptesting.h"
#include "platform/com/combstr.h"
#include "platform/testing/dialogdriver.h"
#include "quickwindow/panetext.h"
#include "quickwindow/quickwindowtesting.h"

namespace {

class TranslationCycleTest : public QuickWindowTest {
protected:
    void setOption(const char16_t* name, const char16_t* value) {
        EngineOptionsPtr(window->GetEnginePreferences().get()).PutString(name, value);
    }
};

TEST_F(TranslationCycleTest, TypingWaitsForThePauseThenTranslates) {
    type(u"The cat sat.");
    EXPECT_TRUE(window->IsTranslationPending());
    clock += 749;
    window->DoIdleTask();
    EXPECT_FALSE(window->IsTranslating()) << "the pause is not over";
    clock += 1;
    window->DoIdleTask();
    EXPECT_TRUE(window->IsTranslating());
    EXPECT_EQ(window->GetStatus(), MainWindow::kTranslating);
    ASSERT_TRUE(settle());
    EXPECT_FALSE(window->GetTranslatedText().empty());
    ASSERT_EQ(window->GetSentences().size(), 1u);
    EXPECT_EQ(window->GetSentences()[0].source, u"The cat sat.");
    EXPECT_EQ(window->GetStatus(), MainWindow::kIdle);
}

TEST_F(TranslationCycleTest, ThePauseIsMeasuredAcrossTheClocksWrap) {
    clock = 0xFFFFFF00;
    type(u"Wrapped.");
    clock = 0x100;
    window->DoIdleTask();
    EXPECT_FALSE(window->IsTranslating()) << "512 ms have passed";
    clock = 0x300;
    window->DoIdleTask();
    EXPECT_TRUE(window->IsTranslating()) << "1024 ms have passed";
}

TEST_F(TranslationCycleTest, TextFromOutsideTranslatesAtTheNextIdlePass) {
    window->SetSourceText(u"The dog runs.");
    window->DoIdleTask();
    EXPECT_TRUE(window->IsTranslating());
    ASSERT_TRUE(settle());
    EXPECT_FALSE(window->GetTranslatedText().empty());
}

TEST_F(TranslationCycleTest, AnEmptySourceStartsNothing) {
    window->SetSourceText(u"Something.");
    ASSERT_TRUE(settle());
    window->SetSourceText(u"");
    window->DoIdleTask();
    EXPECT_FALSE(window->IsTranslating());
    EXPECT_TRUE(window->GetTranslatedText().empty());
}

TEST_F(TranslationCycleTest, AnEditCancelsTheRunningJobAndMakesANewOneDue) {
    setOption(u"StandInFaults", u"noDone");
    window->SetSourceText(u"The cat sat.");
    window->DoIdleTask();
    ASSERT_TRUE(window->IsTranslating());
    type(u" More");
    EXPECT_FALSE(window->IsTranslating());
    EXPECT_TRUE(window->IsTranslationPending());
    EXPECT_TRUE(window->GetSentences().empty());
}

TEST_F(TranslationCycleTest, SourceTextKeepsItsLineBreaksAndLosesOtherControls) {
    struct Case {
        std::u16string given;
        std::u16string pane;
    };
    for (const Case& c :
         {Case{u"one\ntwo", u"one\ntwo"}, Case{u"one\r\ntwo\rthree", u"one\ntwo\nthree"},
          Case{u"a\tb\x01\x1b"
               u"c",
               u"a\tbc"}}) {
        window->SetSourceText(c.given);
        EXPECT_EQ(window->GetSourceText(), c.pane);
        EXPECT_EQ(PaneGetText(source(), 0, -1), c.pane);
    }
    window->SetSourceText(u"one\ntwo");
    EXPECT_EQ(window->GetEngineSourceText(), u"one\r\ntwo");
    EXPECT_FALSE(source().GetUndoHandler().CanUndo()) << "text from outside cannot be undone";
}

TEST_F(TranslationCycleTest, WithoutAutomaticTranslationOnlyTheTranslateCommandStartsIt) {
    window->Prefs().SetLong("AutoTranslate", 0);
    window->SetSourceText(u"The cat sat.");
    window->DoIdleTask();
    EXPECT_FALSE(window->IsTranslating());
    EXPECT_TRUE(window->IsTranslationPending());
    window->Router().SendCommand(MainWindow::ID_TRANSLATE);
    EXPECT_TRUE(window->IsTranslating());
    EXPECT_FALSE(window->IsTranslationPending());
}

TEST_F(TranslationCycleTest, AFailedStartIsReportedOnceAndStopsTranslating) {
    setOption(u"StandInFaults", u"startFails");
    DialogDriver driver;
    driver.Answer({IDOK});
    window->SetSourceText(u"The cat sat.");
    window->DoIdleTask();
    RunEventsFor(50);
    EXPECT_EQ(driver.Seen().size(), 1u);
    EXPECT_TRUE(window->HasEngineFailed());
    EXPECT_EQ(window->GetStatusText(), "Error");
    type(u" Again.");
    clock += 1000;
    window->DoIdleTask();
    RunEventsFor(50);
    EXPECT_EQ(driver.Seen().size(), 1u) << "no second report, no second start";
    EXPECT_FALSE(window->IsTranslating());
}

TEST_F(TranslationCycleTest, TheEnginesErrorReportsShowWithoutKeepingItWaiting) {
    setOption(u"StandInErrors", u"3:4242:none;1:7:none");
    DialogDriver driver;
    driver.Answer({IDOK});
    window->SetSourceText(u"The cat sat.");
    ASSERT_TRUE(settle());
    ASSERT_TRUE(RunEventsUntil([&] { return driver.Seen().size() == 1; }));
    RunEventsFor(50);
    EXPECT_EQ(driver.Seen().size(), 1u) << "a note (severity 1) shows nothing";
    EXPECT_TRUE(driver.Seen()[0].texts.at(IDC_ALERT_TEXT).contains("4242"));
    EXPECT_FALSE(window->GetTranslatedText().empty());
}

TEST_F(TranslationCycleTest, RecordsOutsideTheirSentenceAndZeroCountsAreNotKept) {
    window->SetSourceText(u"Ab cd. Ef.");
    window->GetEngineSourceText();
    FlatWordRecords words;
    words.entries = {{1, 2}, {1, 2}};
    words.srcWords = {{0, 2, 0, 0}, {5, 9, 0, 1}};
    words.trgWords = {{0, 1, 0, 0}, {1, 1, 0, 1}};
    window->AppendTranslatedSentence(words, 7, u"AC. ");
    ASSERT_EQ(window->GetSentences().size(), 1u);
    EXPECT_EQ(window->GetSentences()[0].source, u"Ab cd. ");
    EXPECT_EQ(window->GetSentences()[0].words.size(), 1u) << "the word past the sentence goes";
    window->AppendTranslatedSentence({}, 0, u"E.");
    window->AppendTranslatedSentence({}, uint32_t(-1), u"!");
    EXPECT_EQ(window->GetSentences().size(), 1u) << "no more records after a count of 0";
    EXPECT_EQ(window->GetTranslatedText(), u"AC. E.!");
}

TEST_F(TranslationCycleTest, WriteCharactersRecordsTheRestOfTheSource) {
    window->SetSourceText(u"One.\nTwo.");
    window->GetEngineSourceText();
    window->AppendTranslatedSentence({}, uint32_t(-1), u"Un.\r\nDeux.");
    ASSERT_EQ(window->GetSentences().size(), 1u);
    EXPECT_EQ(window->GetSentences()[0].source, u"One.\r\nTwo.");
    EXPECT_TRUE(window->GetSentences()[0].words.empty());
    EXPECT_EQ(window->GetTranslatedText(), u"Un.\nDeux.");
}

TEST_F(TranslationCycleTest, AJobsSentencesShowTogetherAndThoseNotShownGoWithTheJob) {
    window->Prefs().SetLong("AutoTranslate", 0);
    window->SetSourceText(u"One. Two.");
    auto callbacks = MakeComObject<MainWindow::MyComboSourceSinkProgressGuy>(
        window.get(), window->GetEngineSourceText());
    EXPECT_EQ(callbacks->WriteCharacters(ComBstr(u"Un. ").get()), S_OK);
    EXPECT_TRUE(window->GetTranslatedText().empty()) << "shown a moment later, with the next";
    EXPECT_TRUE(window->GetSentences().empty()) << "recorded as it is shown";
    ASSERT_TRUE(RunEventsUntil([&] { return window->GetTranslatedText() == u"Un. "; }));
    EXPECT_EQ(window->GetSentences().size(), 1u);
    EXPECT_EQ(callbacks->WriteCharacters(ComBstr(u"Deux.").get()), S_OK);
    EXPECT_EQ(callbacks->Done(1), S_OK);
    EXPECT_EQ(window->GetTranslatedText(), u"Un. Deux.") << "all shown as the job ends";

    window->SetSourceText(u"Three.");
    callbacks = MakeComObject<MainWindow::MyComboSourceSinkProgressGuy>(
        window.get(), window->GetEngineSourceText());
    EXPECT_EQ(callbacks->WriteCharacters(ComBstr(u"Trois.").get()), S_OK);
    window->CancelTranslation();
    RunEventsFor(100);
    EXPECT_TRUE(window->GetTranslatedText().empty()) << "a cancelled job's sentence never shows";
    EXPECT_TRUE(window->GetSentences().empty());
}

struct ChunkCase {
    const char* name;
    std::u16string text;
    std::vector<size_t> pieces;
};

class SourceChunkTest : public testing::TestWithParam<ChunkCase> {};

TEST_P(SourceChunkTest, PiecesOfAtMost64000UnitsThenTheEnd) {
    auto callbacks =
        MakeComObject<MainWindow::MyComboSourceSinkProgressGuy>(nullptr, GetParam().text);
    std::vector<size_t> pieces;
    std::u16string joined;
    for (int i = 0; i < 10; ++i) {
        BSTR piece = nullptr;
        ASSERT_EQ(callbacks->ReadCharacters(&piece), S_OK);
        const size_t length = SysStringLen(piece);
        joined.append(piece ? piece : u"", length);
        SysFreeString(piece);
        pieces.push_back(length);
        if (length == 0)
            break;
    }
    EXPECT_EQ(pieces, GetParam().pieces);
    EXPECT_EQ(joined, GetParam().text);
    EXPECT_EQ(callbacks->ReadCharacters(nullptr), STG_E_INVALIDPOINTER);
}

std::u16string pairAt(size_t at, size_t length) {
    std::u16string text(length, u'a');
    text[at] = 0xD83D;
    text[at + 1] = 0xDE00;
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SourceChunkTest,
    testing::Values(ChunkCase{"long_text", std::u16string(130000, u'x'), {64000, 64000, 2000, 0}},
                    ChunkCase{"pair_across_the_cut", pairAt(63999, 64010), {63999, 11, 0}},
                    ChunkCase{"empty", u"", {0}}),
    [](const testing::TestParamInfo<ChunkCase>& info) { return std::string(info.param.name); });

TEST_F(TranslationCycleTest, AFailingSentenceIsReturnedToTheEngineAndReported) {
    DialogDriver driver;
    driver.Answer({IDOK});
    auto callbacks = MakeComObject<MainWindow::MyComboSourceSinkProgressGuy>(window.get(), u"Hi.");
    VARIANT wrong;
    VariantInit(&wrong);
    wrong.vt = VT_I4;
    ComBstr text(u"やあ。");
    EXPECT_EQ(callbacks->WriteSentence(wrong, wrong, wrong, wrong, wrong, wrong, wrong, wrong,
                                       wrong, wrong, 3, text.get()),
              E_INVALIDARG);
    EXPECT_TRUE(window->HasEngineFailed());
    ASSERT_TRUE(RunEventsUntil([&] { return driver.Seen().size() == 1; }));
    EXPECT_EQ(driver.Seen()[0].texts.at(IDC_ALERT_TEXT),
              "Unknown error processing WriteSentece callback from translation engine");
    callbacks->DetachWindow();
    EXPECT_EQ(callbacks->WriteSentence(wrong, wrong, wrong, wrong, wrong, wrong, wrong, wrong,
                                       wrong, wrong, 3, text.get()),
              S_OK)
        << "a detached job's callbacks do nothing";
}

} // namespace
