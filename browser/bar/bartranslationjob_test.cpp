#include "browser/bar/bartranslationjob.h"

#include "engine/enginelookup.h"
#include "engine/translationengineobjectsuite.h"
#include "framework/wordrecordvariants.h"
#include "platform/com/combstr.h"
#include "platform/engine/standin/standintesting.h"

#include <gtest/gtest.h>

#include <QString>

#include <algorithm>

namespace {

// UTF-8 for failure messages, since a std::u16string does not print readably there.
std::string text(const std::u16string& wide) {
    return QString::fromStdU16String(wide).toStdString();
}

// The band's side of the job: what the page was given, in order.
class RecordingBar : public DispatchObjectOf<IVeskTranslationBar> {
public:
    std::vector<std::u16string> shown; // u"(clear)" for a null
    // 'V' marks put_EnabledViewType and 'S' put_VisibleStop; both share one list so that their
    // order relative to each other can be checked.
    std::vector<std::pair<char, SHORT>> switches;

    HRESULT get_DisplayHTML(BSTR*) override { return E_NOTIMPL; }
    HRESULT put_DisplayHTML(BSTR html) override {
        shown.push_back(html ? std::u16string(html, SysStringLen(html)) : u"(clear)");
        return S_OK;
    }
    HRESULT get_SideBySide(SHORT*) override { return E_NOTIMPL; }
    HRESULT put_SideBySide(SHORT) override { return E_NOTIMPL; }
    HRESULT put_EnabledViewType(SHORT on) override {
        switches.push_back({'V', on});
        return S_OK;
    }
    HRESULT put_VisibleStop(SHORT on) override {
        switches.push_back({'S', on});
        return S_OK;
    }
    HRESULT VBStopTranslate() override { return S_OK; }
    HRESULT RrEzurelate(IDispatch*) override { return S_OK; }
    HRESULT OnClickContents(IDispatch*) override { return S_OK; }
};

class BarJob : public testing::Test {
protected:
    // With the default index of -1 a whole new text begins; 0 or more translates one stored
    // sentence again.
    void prepare(const std::u16string& source, long index = -1, long view = eSideBySide) {
        job_->Prepare(u"English to Japanese", source, {u"A", u"B", 9, 9}, view, index);
    }
    // One sentence from the engine with its words.
    void write(int consumed, const std::u16string& output,
               const std::vector<WordAlignmentRecord>& words = {}) {
        // The ten arrays go in the order of WriteSentence's VARIANT parameters, dictIds first and
        // targetEntries last. `consumed` counts source characters from where the previous sentence
        // ended.
        WordRecordArrays arrays;
        WordRecordsToVariants(words, arrays.Out());
        auto& a = arrays.arrays;
        EXPECT_EQ(job_->WriteSentence(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9],
                                      consumed, ComBstr(output).get()),
                  S_OK);
    }
    std::vector<std::u16string> stored() const {
        std::vector<std::u16string> texts;
        for (const TranslatedSentence& s : job_->Sentences())
            texts.push_back(s.source + u"=" + s.translation);
        return texts;
    }

    // Members are initialised in the order they are declared, so bar_ must stay above job_, whose
    // constructor takes the band's unknown.
    ComPtr<RecordingBar> bar_ = MakeComObject<RecordingBar>();
    ComPtr<BarTranslationJob> job_ = MakeComObject<BarTranslationJob>(bar_->unknown());
};

TEST_F(BarJob, TheTextIsReadInPiecesToItsEnd) {
    prepare(std::u16string(2500, u'x'));
    std::vector<size_t> pieces;
    for (int i = 0; i < 5; ++i) {
        ComBstr piece;
        ASSERT_EQ(job_->ReadCharacters(piece.put()), S_OK);
        pieces.push_back(piece.str().size());
    }
    // 2500 is 1024 + 1024 + 452. Reading on past the end still succeeds and gives an empty string
    // each time.
    EXPECT_EQ(pieces, (std::vector<size_t>{1024, 1024, 452, 0, 0}));
    EXPECT_EQ(job_->ReadCharacters(nullptr), STG_E_INVALIDPOINTER);
}

TEST_F(BarJob, SentencesAreKeptUnlessBothSidesAreBlank) {
    prepare(u"One. \r\n\u3000\r\nTwo.   Three");
    FLOAT frequency = 0;
    EXPECT_EQ(job_->NotificationFrequency(&frequency), S_OK);
    EXPECT_FLOAT_EQ(frequency, 0.1f);
    // The counts walk through the 22 characters: 5 + 5 + 4 + 0 + 3 makes 17, which leaves the 5 of
    // "Three" for the last call, whatever larger number it names.
    write(5, u"一。");
    write(5, u""); // " \r\n\u3000\r\n": dropped
    write(4, u"二。");
    write(0, u"零。"); // consumed nothing: kept, with no source
    write(3, u"  ");   // "   " with a blank translation: dropped
    write(99, u"三");  // more than is left: the rest
    // Blanks are ignored only when deciding whether to keep a sentence; the stored source keeps
    // its own, as in "One. ".
    EXPECT_EQ(stored(),
              (std::vector<std::u16string>{u"One. =一。", u"Two.=二。", u"=零。", u"Three=三"}));
    EXPECT_TRUE(!job_->Idle()) << "a translation is under way";
    ASSERT_EQ(job_->Done(1), S_OK);
    EXPECT_TRUE(job_->Idle());
    ASSERT_GE(bar_->shown.size(), 2u);
    const std::u16string table = bar_->shown.back();
    EXPECT_EQ(table.rfind(u"<table cols=3>", 0), 0u) << text(table);
    EXPECT_EQ(table.substr(table.size() - 8), u"</table>");
    // Rows are numbered from 0 over the kept sentences, so the fourth one is S3 and the dropped
    // ones leave no gap.
    EXPECT_NE(table.find(u"<tr id='S3'>"), std::u16string::npos);
    // The view type control goes off and the stop button on while the engine works; Done turns
    // both back.
    EXPECT_EQ(bar_->switches,
              (std::vector<std::pair<char, SHORT>>{{'V', 0}, {'S', 1}, {'V', 1}, {'S', 0}}));
}

TEST_F(BarJob, WordsOutsideTheirSentenceAreDropped) {
    prepare(u"abcd");
    job_->NotificationFrequency(nullptr);
    // The first target range covers 0 to 5 in a text of 4 characters, so the word goes although
    // its source range fits. The second ends exactly at 4 and stays.
    write(4, u"wxyz",
          {WordAlignmentRecord({{0, 2}}, {{0, 5}}, 1, 1, 0, 0),
           WordAlignmentRecord({{2, 2}}, {{2, 2}}, 1, 1, 0, 0)});
    ASSERT_EQ(job_->Sentences().size(), 1u);
    ASSERT_EQ(job_->Sentences()[0].words.size(), 1u) << "a target range one past the end";
    EXPECT_EQ(job_->Sentences()[0].words[0].srcRanges[0], (WordRange{2, 2}));
}

TEST_F(BarJob, AnEditedSentenceIsTranslatedAgainInItsPlace) {
    prepare(u"a b c d e");
    // The text has 9 characters, so the fifth call asks for 2 and gets only "e", without a blank.
    for (const char16_t* word : {u"A", u"B", u"C", u"D", u"E"})
        write(2, word);
    job_->Done(1);
    bar_->shown.clear();
    prepare(u"x y", 2);
    FLOAT frequency = 0;
    job_->NotificationFrequency(&frequency);
    EXPECT_TRUE(bar_->shown.empty()) << "the page keeps its table meanwhile";
    // The engine may split the edited sentence. The first result replaces "c " at index 2, the
    // second goes in after it, and "d " and "e" move to 4 and 5.
    write(2, u"X");
    write(1, u"Y");
    job_->Done(1);
    EXPECT_EQ(stored(),
              (std::vector<std::u16string>{u"a =A", u"b =B", u"x =X", u"y=Y", u"d =D", u"e=E"}));
    ASSERT_EQ(bar_->shown.size(), 2u);
    EXPECT_NE(bar_->shown[1].find(u"<tr id='S5'>"), std::u16string::npos) << "all six again";

    prepare(u"z", 99);
    write(1, u"Z");
    job_->Done(1);
    EXPECT_EQ(stored().back(), u"z=Z") << "a number past the last adds at the end";
}

TEST_F(BarJob, AStoppedTranslationLeavesTheBarEmptyAndKeepsItsSentences) {
    prepare(u"a b");
    job_->NotificationFrequency(nullptr);
    write(2, u"A");
    // Zero means the engine did not end normally: the last thing the page gets is a null, not a
    // table.
    job_->Done(0);
    EXPECT_EQ(bar_->shown.back(), u"(clear)");
    EXPECT_EQ(stored().size(), 1u);
}

// Both numbers are padded to eight characters, so 12 has six blanks before it and the line keeps
// its length as the count grows.
TEST_F(BarJob, TheProgressLineStaysWithinItsBytes) {
    EXPECT_EQ(BarTranslationJob::ProgressLine(u"English to Japanese", 12, 2500),
              u"English to Japanese エンジンにて翻訳中.       12 /     2500");
    const std::u16string line = BarTranslationJob::ProgressLine(std::u16string(400, u'名'), 1, 2);
    EXPECT_LT(line.size(), 256u);
    EXPECT_NE(line.find(u" エンジンにて翻訳中."), std::u16string::npos);
}

} // namespace

class BarJobAlternatives : public BarJob {
protected:
    void SetUp() override { CoInitialize(nullptr); }
    void TearDown() override {
        // The fixture's members are destroyed only after TearDown, so the engine is released by
        // hand while COM is still open on this thread.
        engine_ = nullptr;
        CoUninitialize();
    }

    ScopedStandInServer server_;
    TranslationEngineObjectSuite suite_{FindEngineInfoForPair("English to Japanese")};
    ComPtr<IDispatch> engine_ = suite_.GetEngine();
};

TEST_F(BarJobAlternatives, AWordsAlternativeTakesItsPlace) {
    ASSERT_TRUE(engine_);
    prepare(u"I like the book.", -1, eInterlinear);
    job_->NotificationFrequency(nullptr);
    // {11, 4} is "book" in the source and {2, 1} is 本 in the translation, both as start and
    // length.
    write(16, u"私は本が好き。", {WordAlignmentRecord({{11, 4}}, {{2, 1}}, 1, 1, 0, 0)});
    job_->Done(1);

    const std::vector<std::u16string> offered = job_->GetAlternatives(engine_.get(), 0, 0);
    ASSERT_GE(offered.size(), 2u);
    EXPECT_EQ(std::count(offered.begin(), offered.end(), u"本"), 1) << "each text once";
    // 本 is in the list once, so at least one of the first two entries is another word.
    const size_t other = offered[0] == u"本" ? 1 : 0;
    const std::u16string cell = job_->ReplaceWithAlternative(long(other), engine_.get(), 0, 0);
    const TranslatedSentence& sentence = job_->Sentences()[0];
    EXPECT_NE(sentence.translation.find(offered[other]), std::u16string::npos)
        << text(sentence.translation);
    // The returned cell must equal a fresh rendering of the changed sentence, since it takes the
    // old cell's place on the page.
    EXPECT_EQ(cell, job_->ResultHTML().TargetCell(sentence, 0, eInterlinear));
    EXPECT_NE(cell.find(u"class='IlTrg'"), std::u16string::npos);

    // A sentence past the end, a word past the end and a negative sentence. Each lookup also
    // replaces the remembered list, which is why choice 0 finds nothing below.
    for (auto [sentenceNumber, word] : {std::pair{1L, 0L}, {0L, 5L}, {-1L, 0L}})
        EXPECT_TRUE(job_->GetAlternatives(engine_.get(), sentenceNumber, word).empty());
    EXPECT_EQ(job_->ReplaceWithAlternative(0, engine_.get(), 0, 0), u"")
        << "the last list named no word";
}
