// A closed document's contents are freed in the window's idle time, all of
// them, whatever comes right after the close.

#include "editor/document/documenttesting.h"

#include "framework/deferredfreeing.h"
#include "platform/led/marker.h"

#include <ostream>
#include <string>
#include <vector>

namespace {

// What comes between the close and the last count of markers. WindowIdles adds nothing, so the
// wait at the end of the test does the freeing alone.
enum class AfterClose { WindowIdles, AnotherDocumentOpens, ProgramEnds };

struct CloseCase {
    const char* name;
    AfterClose after;
};

void PrintTo(const CloseCase& closeCase, std::ostream* out) {
    *out << closeCase.name;
}

class DocumentClose : public DocumentTest, public testing::WithParamInterface<CloseCase> {
protected:
    // A translated document of many sentences, each with its word markers.
    TranslatorAssistantDoc* TranslatedDocument(int sentencePairs) {
        TranslatorAssistantDoc* document = NewDocument();
        Activate(document);
        std::u16string text;
        for (int pair = 0; pair < sentencePairs; ++pair)
            text += u"Good dog. Bad cat. ";
        SetSource(document, text);
        // The text is split into sentences first; translations are requested and stored by
        // sentence.
        EXPECT_TRUE(ScanToTheEnd(document));
        RequestEveryTranslation(document);
        EXPECT_TRUE(IdleUntil(document, [&] { return !document->IsTranslationPending(); }));
        return document;
    }
};

TEST_P(DocumentClose, LeavesNothingOfTheDocument) {
    // What earlier documents left is gone first.
    ASSERT_TRUE(WaitFor([] { return !DeferredFreeing::Pending(); }));
    // Taken only now, after the wait: markers still being freed for an earlier document would make
    // this count too high, and the comparison at the end would fail.
    const size_t markersBefore = Marker::LiveCount();
    TranslatorAssistantDoc* document = TranslatedDocument(100);
    // Two sentences a pair: 100 pairs give 200, and index 199 is the last "Bad cat. ".
    ASSERT_EQ(document->GetSentenceDatabase().GetSentenceCount(), 200);
    ASSERT_EQ(document->GetSentenceDatabase().GetSentence(199).GetTrgText(), u"悪い猫。");
    // Word markers besides the two of each sentence's range.
    ASSERT_GT(Marker::LiveCount(), markersBefore + 2 * 200 + 200);
    document->SetModifiedFlag(false);
    windows.activeFrame = nullptr;
    document->OnCloseDocument();
    // The close itself must leave work behind. Had it freed everything at once, the cases below
    // would have nothing to tell apart.
    EXPECT_TRUE(DeferredFreeing::Pending());

    switch (GetParam().after) {
    case AfterClose::WindowIdles:
        break;
    case AfterClose::AnotherDocumentOpens: {
        TranslatorAssistantDoc* next = NewDocument();
        Activate(next);
        SetSource(next, u"Good bird. Bad dog.");
        ASSERT_TRUE(ScanToTheEnd(next));
        EXPECT_EQ(SourceSentences(next),
                  (std::vector<std::u16string>{u"Good bird. ", u"Bad dog."}));
        // The second document has markers of its own, which would otherwise still count in the
        // comparison with markersBefore.
        CloseAll();
        break;
    }
    case AfterClose::ProgramEnds:
        // What the application's exit does.
        DeferredFreeing::FinishAll();
        // Checked without any waiting: FinishAll has to free everything before it returns, as no
        // idle time follows at exit.
        EXPECT_FALSE(DeferredFreeing::Pending());
        break;
    }
    EXPECT_TRUE(WaitFor([] { return !DeferredFreeing::Pending(); }));
    EXPECT_EQ(Marker::LiveCount(), markersBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Closes, DocumentClose,
    testing::Values(CloseCase{"WindowIdles", AfterClose::WindowIdles},
                    CloseCase{"AnotherDocumentOpens", AfterClose::AnotherDocumentOpens},
                    CloseCase{"ProgramEnds", AfterClose::ProgramEnds}),
    [](const testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

} // namespace
