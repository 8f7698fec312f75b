// The sentence properties window over a selection of several sentences in
// a real document window: the counts it shows, the mixed boxes, and the
// flags it sets.

#include "editor/ui/sentencepropertieswindow.h"

#include "editor/ui/viewstesting.h"
#include "platform/ui/dialogcontrols.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace {

class SentenceProperties : public SideBySideTest {
protected:
    void TearDown() override {
        SentencePropertiesWindow::Destroy();
        SideBySideTest::TearDown();
    }

    static SentencePropertiesWindow& Window() { return SentencePropertiesWindow::Get(); }
    static QCheckBox* Box(int id) { return static_cast<QCheckBox*>(GetDlgItem(&Window(), id)); }
    static QString Summary() {
        return static_cast<QLabel*>(GetDlgItem(&Window(), SentencePropertiesWindow::kSummary))
            ->text();
    }
    static bool ApplyEnabled() {
        return GetDlgItem(&Window(), SentencePropertiesWindow::kApply)->isEnabled();
    }
    // Sentences [first, last] selected in the source pane; the window shows
    // the document's counts of them.
    void Select(TranslatorAssistantDoc* document, int32_t first, int32_t last) {
        TEView& source = Pane(document, true);
        source.SetSelection(source.VisibleStart(first), source.SentenceEnd(last) - 1);
        document->ResetSelection();
        Window().Update(document->CountSelectedSentenceFlags());
    }
};

TEST_F(SentenceProperties, NothingSelectedDisablesEveryBox) {
    Window().Show();
    EXPECT_EQ(Summary(), "0 sentences selected");
    for (int id : {1003, 1004, 1005, 1006, 1007, 1008, 1009, 1012}) {
        EXPECT_FALSE(Box(id)->isEnabled()) << id;
    }
    EXPECT_FALSE(ApplyEnabled());
    EXPECT_THROW(Window().OnApply(), std::runtime_error);
}

TEST_F(SentenceProperties, ShowsAndSetsTheFlagsOfASelection) {
    TranslatorAssistantDoc* document = Open(u"Good dog. Bad cat. Good bird. Bad dog. Good cat.");
    SentenceDatabase& database = document->GetSentenceDatabase();
    ASSERT_EQ(database.GetSentenceCount(), 5);
    database.GetSentence(1).SetLocked(true);
    database.GetSentence(3).SetLocked(true);
    database.GetSentence(2).SetBookmarked(true);
    Window().Show();
    Select(document, 0, 4);
    EXPECT_EQ(Summary(), "5 sentences selected");
    // Two of five locked: mixed; all machine translated; none post-edited.
    EXPECT_EQ(Box(1003)->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(Box(1003)->text(), "&Locked (2 of 5)");
    EXPECT_EQ(Box(1005)->checkState(), Qt::Checked);
    EXPECT_EQ(Box(1005)->text(), "Machine Translated");
    EXPECT_FALSE(Box(1005)->isEnabled());
    EXPECT_EQ(Box(1006)->checkState(), Qt::Unchecked);
    EXPECT_TRUE(Box(1003)->isEnabled());
    EXPECT_FALSE(ApplyEnabled());

    // A mixed box ticked round to mixed again changes nothing.
    for (int click = 0; click < 3; ++click) {
        Box(1003)->click();
    }
    EXPECT_EQ(Box(1003)->checkState(), Qt::PartiallyChecked);
    EXPECT_FALSE(ApplyEnabled());

    // Locked for all, bookmark cleared everywhere; the mixed rest stays.
    Box(1003)->click();
    EXPECT_EQ(Box(1003)->checkState(), Qt::Checked);
    Box(1007)->click();
    EXPECT_EQ(Box(1007)->checkState(), Qt::Checked);
    Box(1007)->click();
    EXPECT_EQ(Box(1007)->checkState(), Qt::Unchecked);
    EXPECT_TRUE(ApplyEnabled());
    static_cast<QPushButton*>(GetDlgItem(&Window(), SentencePropertiesWindow::kApply))->click();
    for (int32_t index = 0; index < 5; ++index) {
        EXPECT_TRUE(database.GetSentence(index).IsLocked()) << index;
        EXPECT_FALSE(database.GetSentence(index).IsBookmarked()) << index;
    }
    Window().Update(document->CountSelectedSentenceFlags());
    EXPECT_EQ(Box(1003)->text(), "&Locked");
    EXPECT_FALSE(ApplyEnabled());

    // Refresh puts back what the document reported; closing and opening
    // again shows the same.
    Box(1004)->click();
    EXPECT_TRUE(ApplyEnabled());
    static_cast<QPushButton*>(GetDlgItem(&Window(), SentencePropertiesWindow::kRefresh))->click();
    EXPECT_EQ(Box(1004)->checkState(), Qt::Unchecked);
    Window().close();
    EXPECT_TRUE(Window().isHidden());
    Window().Show();
    EXPECT_EQ(Box(1003)->checkState(), Qt::Checked);
    EXPECT_EQ(Summary(), "5 sentences selected");
    SavePicture(&Window(), "views-sentence-properties.png");
}

TEST_F(SentenceProperties, OneSentenceIsSaidSo) {
    TranslatorAssistantDoc* document = Open(u"Good dog. Bad cat.");
    Window().Show();
    Select(document, 1, 1);
    EXPECT_EQ(Summary(), "1 sentence selected");
    EXPECT_EQ(Box(1005)->checkState(), Qt::Checked);
}

} // namespace
