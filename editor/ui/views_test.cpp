// The document windows' views on the offscreen platform, with the stand-in
// engine registered: documents made by their template with real frames and
// panes, typed into, pasted into and dropped onto with Qt's events,
// scrolled, highlighted and drawn.

#include "editor/ui/viewstesting.h"

#include "editor/document/documentcommands.h"
#include "editor/document/textedittime.h"
#include "editor/ui/scbparitition.h"
#include "framework/alertdlgs.h"
#include "framework/apptesting.h"
#include "framework/errorloggingtesting.h"
#include "platform/led/commandnames.h"
#include "platform/led/flavorpackage.h"
#include "platform/testing/dialogdriver.h"
#include "platform/testing/iconvconverter.h"
#include "platform/testing/tempdir.h"
#include "platform/ui/filecommands.h"
#include "platform/ui/longwork.h"

#include <QClipboard>
#include <QMimeData>
#include <QScrollBar>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>

using namespace std::string_literals;

namespace {

using Texts = std::vector<std::u16string>;

TEST_F(SideBySideTest, TheTemplateMakesAViewWithBothPanesBoundToTheDocument) {
    TranslatorAssistantDoc* document = Open(u"Good dog. Bad cat.");
    TADocView_SideBySide& layout = Layout(document);
    SentenceDatabase& database = document->GetSentenceDatabase();
    EXPECT_EQ(&Pane(document, true).GetTextStore(), &database.GetSrcTextStore());
    EXPECT_EQ(&Pane(document, false).GetTextStore(), &database.GetTrgTextStore());
    EXPECT_EQ(layout.GetActivePane(), layout.GetSrcPane());
    EXPECT_EQ(layout.GetController(), ViewOf(document));
    EXPECT_EQ(ViewOf(document)->GetLayoutName(), "DefaultView");
    EXPECT_EQ(Pane(document, false).GetTextCodePage(), 932u);
    // Attaching the same controller again makes no new panes.
    TEView* source = layout.GetSrcPane();
    layout.SetController(ViewOf(document), nullptr);
    EXPECT_EQ(layout.GetSrcPane(), source);
}

// The document's Export command writes through the view in the active
// window and its layout.
TEST_F(SideBySideTest, ExportGoesThroughTheViewAndItsLayout) {
    TranslatorAssistantDoc* document = Open(u"Good dog. Bad cat.");
    TempDir folder;
    const std::string path = (folder / "pairs.txt").string();
    document->ExportTo(path);
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    ASSERT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    EXPECT_EQ(IconvToUtf16("UTF-16LE", bytes.substr(2)),
              u"Good dog. \t良い犬。\r\nBad cat.\t悪い猫。\r\n");
    std::string tabbed;
    EXPECT_EQ(
        Layout(document).ExportAsTabbedText([&](std::string_view text) { tabbed += text; }, 65001),
        2);
    EXPECT_EQ(tabbed, "Good dog. \t良い犬。\nBad cat.\t悪い猫。\n");
}

TEST_F(SideBySideTest, TypingIntoTheSourceSplitsRescansAndRetranslates) {
    TranslatorAssistantDoc* document = Open(u"Good dog. Bad cat.");
    ASSERT_EQ(TranslatedSentences(document), (Texts{u"良い犬。", u"悪い猫。"}));
    TEView& source = Pane(document, true);
    ClickAt(source, 9); // after "Good dog."
    QTest::keyClicks(source.viewport()->parentWidget(), " Good bird.");
    EXPECT_EQ(Text(source), u"Good dog. Good bird. \0Bad cat."s);
    SetLastTextEditTime(now - TranslatorAssistantDoc::kTypingPauseMs);
    ASSERT_TRUE(ScanToTheEnd(document));
    EXPECT_EQ(SourceSentences(document), (Texts{u"Good dog. ", u"Good bird. ", u"Bad cat."}));
    Translate(document);
    EXPECT_EQ(TranslatedSentences(document), (Texts{u"良い犬。", u"良い鳥。", u"悪い猫。"}));
}

// Closing one of two windows over a translated document takes its panes'
// markers out of the texts at once; the window that stays types, scans and
// translates on as before.
TEST_F(SideBySideTest, AWindowClosedOverATranslatedDocumentLeavesTheOtherWorking) {
    std::u16string text;
    Texts sources;
    for (int i = 0; i < 40; ++i) {
        text += u"Good dog. Bad cat. ";
        sources.insert(sources.end(), {u"Good dog. ", u"Bad cat. "});
    }
    for (bool closeFirst : {true, false}) {
        SCOPED_TRACE(closeFirst ? "the first window closed" : "the second window closed");
        TranslatorAssistantDoc* document = Open(text);
        TranslatorAssistantView::OpenAnotherWindow(document);
        Settle();
        ASSERT_EQ(document->GetViews().size(), 2u);
        View* closed = document->GetViews()[closeFirst ? 0 : 1];
        closed->GetParentFrame()->DestroyWindow();
        ASSERT_EQ(document->GetViews().size(), 1u);
        SentenceDatabase& database = document->GetSentenceDatabase();
        for (bool side : {true, false})
            EXPECT_NO_THROW(database.GetTextStore(side).CheckMarkerTree());
        EXPECT_EQ(SourceSentences(document), sources);

        TEView& source = Pane(document, true);
        ClickAt(source, 9); // after the first "Good dog."
        QTest::keyClicks(source.viewport()->parentWidget(), " Good bird.");
        SetLastTextEditTime(now - TranslatorAssistantDoc::kTypingPauseMs);
        ASSERT_TRUE(ScanToTheEnd(document));
        Texts expected = sources;
        expected.insert(expected.begin() + 1, u"Good bird. ");
        EXPECT_EQ(SourceSentences(document), expected);
        Translate(document);
        const Texts translated = TranslatedSentences(document);
        ASSERT_EQ(translated.size(), expected.size());
        EXPECT_EQ(translated[1], u"良い鳥。");
        EXPECT_EQ(translated.back(), u"悪い猫。");
        for (bool side : {true, false})
            EXPECT_NO_THROW(database.GetTextStore(side).CheckMarkerTree());
        document->SetModifiedFlag(false);
        document->OnCloseDocument();
    }
}

TEST_F(SideBySideTest, TypingIntoTheTranslationMarksTheSentencePostEdited) {
    TranslatorAssistantDoc* document = Open(u"Good dog. Bad cat.");
    TEView& translation = Pane(document, false);
    Layout(document).OnTogglePane();
    EXPECT_EQ(Layout(document).GetActivePane(), &translation);
    const SentenceInfo& second = document->GetSentenceDatabase().GetSentence(1);
    ClickAt(translation, second.GetTrgStart() + 2);
    QTest::keyClicks(&translation, "!");
    Settle();
    EXPECT_EQ(second.GetTrgText(), u"悪い!猫。");
    EXPECT_TRUE(second.IsPostEdited());
    EXPECT_FALSE(document->GetSentenceDatabase().GetSentence(0).IsPostEdited());
}

TEST_F(SideBySideTest, PastingAndDroppingInsertText) {
    TranslatorAssistantDoc* document = Open(u"Good dog.", false);
    TEView& source = Pane(document, true);
    source.SetSmartCutAndPasteMode(false);
    source.SetSelection(0, 0);
    QApplication::clipboard()->setText(u"Bad cat. "_qs);
    EXPECT_TRUE(source.SendEditCommand(ID_EDIT_PASTE));
    EXPECT_EQ(Text(source), u"Bad cat. Good dog.");

    QMimeData data;
    data.setText(u"Nice bird. "_qs);
    const QRect at = source.GetCharWindowLocation(9);
    const QPoint point(at.left() + 1, at.center().y());
    QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(source.viewport(), &enter);
    QDropEvent drop(point, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(source.viewport(), &drop);
    EXPECT_EQ(Text(source), u"Bad cat. Nice bird. Good dog.");
    SetLastTextEditTime(now - TranslatorAssistantDoc::kTypingPauseMs);
    ASSERT_TRUE(ScanToTheEnd(document));
    EXPECT_EQ(SourceSentences(document), (Texts{u"Bad cat. ", u"Nice bird. ", u"Good dog."}));
}

TEST_F(SideBySideTest, KeysHeldWithCtrlOrAltTypeNothing) {
    TranslatorAssistantDoc* document = Open(u"Good dog.", false);
    TEView& source = Pane(document, true);
    ClickAt(source, 4);
    for (Qt::Key key : {Qt::Key_G, Qt::Key_K, Qt::Key_J, Qt::Key_T, Qt::Key_M, Qt::Key_2})
        for (Qt::KeyboardModifiers held :
             {Qt::KeyboardModifiers(Qt::ControlModifier), Qt::KeyboardModifiers(Qt::AltModifier),
              Qt::ControlModifier | Qt::ShiftModifier})
            QTest::keyClick(&source, key, held);
    EXPECT_EQ(Text(source), u"Good dog.");
    QTest::keyClicks(&source, "s");
    EXPECT_EQ(Text(source), u"Goods dog.") << "plain keys still type";
}

TEST_F(SideBySideTest, CopiedSentencesPasteElsewhereOneToALine) {
    struct Case {
        std::u16string_view source;
        QString copiedSource;
        QString copiedTranslation;
    };
    const Case cases[] = {
        {u"Good dog. Bad cat.", u"Good dog. \nBad cat."_qs, u"良い犬。\n悪い猫。"_qs},
        {u"Good dog.\nBad cat.", u"Good dog.\nBad cat."_qs, u"良い犬。\n悪い猫。"_qs},
    };
    for (const Case& c : cases) {
        TranslatorAssistantDoc* document = Open(c.source);
        for (bool side : {true, false}) {
            TEView& pane = Pane(document, side);
            pane.SetSelection(0, pane.GetLength());
            ASSERT_TRUE(pane.SendEditCommand(ID_EDIT_COPY));
            const QMimeData* copied = QApplication::clipboard()->mimeData();
            EXPECT_EQ(copied->text(), side ? c.copiedSource : c.copiedTranslation);
            EXPECT_FALSE(copied->data(kEightBitTextMimeType).contains('\0'));
        }
        document->OnCloseDocument();
    }
}

TEST_F(SideBySideTest, EditingALockedSentenceSaysItIsLocked) {
    TranslatorAssistantDoc* document = Open(u"Good dog. Bad cat.");
    document->GetSentenceDatabase().GetSentence(1).SetLocked(true);
    TEView& source = Pane(document, true);
    const std::u16string before = Text(source);
    for (LONG language : {kUILanguageEnglish, kUILanguageJapanese}) {
        UILanguageScope scope(language);
        DialogDriver driver;
        driver.Answer({IDOK});
        ClickAt(source, 13);
        QTest::keyClicks(&source, "X");
        ASSERT_EQ(driver.Seen().size(), 1u);
        EXPECT_EQ(driver.Seen().front().texts.at(IDC_ALERT_TEXT),
                  language == kUILanguageJapanese
                      ? u"この文は更新できません。ロックされています。"_qs
                      : u"Cannot update this sentence because it is locked."_qs);
        EXPECT_EQ(Text(source), before);
    }
}

TEST_F(SideBySideTest, UndoAndRedoGoToTheActivePane) {
    TranslatorAssistantDoc* document = Open(u"Good dog. Bad cat.");
    TEView& source = Pane(document, true);
    TEView& translation = Pane(document, false);
    ClickAt(source, 14); // in "Bad"
    QTest::keyClicks(&source, "X");
    Layout(document).OnTogglePane();
    ClickAt(translation, 2);
    QTest::keyClicks(&translation, "Y");
    Settle();
    EXPECT_EQ(Text(source), u"Good dog. \0BadX cat."s);
    EXPECT_EQ(Text(translation).substr(0, 5), u"良いY犬。");
    // The commands go to the active pane, through the frame's view.
    auto command = [&](UINT id) { ViewOf(document)->OnCmdMsg(id, CommandCode::Execute, nullptr); };
    command(ID_EDIT_UNDO);
    EXPECT_EQ(Text(translation).substr(0, 4), u"良い犬。");
    EXPECT_EQ(Text(source), u"Good dog. \0BadX cat."s);
    Layout(document).OnTogglePane();
    command(ID_EDIT_UNDO);
    EXPECT_EQ(Text(source), u"Good dog. \0Bad cat."s);
    command(ID_EDIT_REDO);
    EXPECT_EQ(Text(source), u"Good dog. \0BadX cat."s);
    Layout(document).OnTogglePane();
    command(ID_EDIT_REDO);
    EXPECT_EQ(Text(translation).substr(0, 5), u"良いY犬。");
}

// Typing into sentences, in either pane, while a long document translates:
// nothing fails, the user's text stays, and a sentence whose source was
// edited has its ends found again and is translated from its new text, a
// sentence typed into it apart from it.
TEST_F(SideBySideTest, SentencesEditedWhileTheDocumentTranslatesAreTranslatedAgain) {
    std::u16string text;
    for (int i = 0; i < 1500; ++i)
        text += u"Good dog. Bad cat. ";
    TranslatorAssistantDoc* document = Open(text, false);
    SentenceDatabase& database = document->GetSentenceDatabase();
    RequestEveryTranslation(document);
    ASSERT_TRUE(IdleUntil(document, [&] { return !database.GetSentence(0).GetTrgText().empty(); }));
    TEView& source = Pane(document, true);
    TEView& translation = Pane(document, false);
    // A sentence translated already, and one the worker may hold.
    const int32_t held = 2000;
    for (int32_t index : {held, 0}) {
        const size_t end = database.GetSentence(index).GetSrcEnd();
        source.SetSelection(end, end);
        QTest::keyClicks(&source, "Good bird. ");
        document->DoIdleWork();
    }
    Layout(document).OnTogglePane();
    translation.SetSelection(0, 0);
    QTest::keyClicks(&translation, "Q");
    SetLastTextEditTime(now - TranslatorAssistantDoc::kTypingPauseMs);
    ASSERT_TRUE(IdleUntil(document, [&] {
        return !document->IsTranslationPending() && !document->GetScanner() &&
               database.FirstSentenceNeedingEndCheck() == database.GetSentenceCount();
    }));
    EXPECT_FALSE(document->IsInEngineErrorState());
    for (int32_t index : {0, held + 1}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(database.GetSentence(index).GetSrcText(), u"Good dog. ");
        EXPECT_EQ(database.GetSentence(index + 1).GetSrcText(), u"Good bird. ");
        EXPECT_EQ(database.GetSentence(index + 1).GetTrgText(), u"良い鳥。");
        EXPECT_FALSE(database.GetSentence(index + 1).NeedsTranslation());
    }
    EXPECT_EQ(database.GetSentence(0).GetTrgText(), u"Q良い犬。");
    EXPECT_EQ(database.GetSentence(held + 1).GetTrgText(), u"良い犬。");
    EXPECT_FALSE(document->IsInEngineErrorState());
    document->SetModifiedFlag(false);
    document->OnCloseDocument();
}

// Text typed at a sentence's end, past its line feed, while the document
// translates, begins the next sentence by the engine's ends: it is
// translated with that sentence, never as part of the one it was typed in.
TEST_F(SideBySideTest, TextTypedWhileTranslatingIsTranslatedWhereItsEndsPutIt) {
    std::u16string text;
    for (int i = 0; i < 1500; ++i)
        text += u"Good dog.\nBad cat. ";
    TranslatorAssistantDoc* document = Open(text, false);
    SentenceDatabase& database = document->GetSentenceDatabase();
    ClearErrorLines();
    RequestEveryTranslation(document);
    ASSERT_TRUE(IdleUntil(document, [&] { return !database.GetSentence(0).GetTrgText().empty(); }));
    TEView& source = Pane(document, true);
    const size_t end = database.GetSentence(0).GetSrcEnd();
    source.SetSelection(end, end);
    QTest::keyClicks(&source, "Qq");
    for (int turn = 0; turn < 20; ++turn)
        document->DoIdleWork();
    SetLastTextEditTime(now - TranslatorAssistantDoc::kTypingPauseMs);
    ASSERT_TRUE(IdleUntil(document, [&] {
        return !document->IsTranslationPending() && !document->GetScanner() &&
               database.FirstSentenceNeedingEndCheck() == database.GetSentenceCount();
    }));
    EXPECT_FALSE(document->IsInEngineErrorState());
    EXPECT_EQ(database.GetSentence(0).GetSrcText(), u"Good dog.\n");
    EXPECT_EQ(database.GetSentence(1).GetSrcText(), u"QqBad cat. ");
    EXPECT_EQ(database.GetSentence(0).GetTrgText().find(u"Qq"), std::u16string::npos);
    EXPECT_NE(database.GetSentence(1).GetTrgText().find(u"Qq"), std::u16string::npos);
    EXPECT_EQ(ErrorLines(), std::vector<std::string>{});
    document->SetModifiedFlag(false);
    document->OnCloseDocument();
}

TEST_F(SideBySideTest, SentencesStartAtTheSameHeightInBothPanes) {
    // A long source sentence facing a short translation and the other way
    // round, and blank lines that belong to the next sentence.
    TranslatorAssistantDoc* document =
        Open(u"Good dog good dog good dog good dog good dog good dog good dog good dog. Bad "
             u"cat.\n\nGood bird.",
             true, "English to Japanese", QSize(400, 400));
    TEView& source = Pane(document, true);
    TEView& translation = Pane(document, false);
    ASSERT_EQ(document->GetSentenceDatabase().GetSentenceCount(), 3);
    for (int32_t sentence : {0, 1}) {
        SCOPED_TRACE(sentence);
        EXPECT_EQ(RowGroupHeight(source, sentence), RowGroupHeight(translation, sentence));
        EXPECT_EQ(source.GetCharWindowLocation(source.VisibleStart(sentence + 1)).top(),
                  translation.GetCharWindowLocation(translation.VisibleStart(sentence + 1)).top());
    }
    // The first sentence wraps in the source only: its gap there is the
    // plain one, the translation's makes up the difference.
    const int sourceRows = source.SentenceHeightInPane(0);
    const int translationRows = translation.SentenceHeightInPane(0);
    EXPECT_GT(sourceRows, translationRows);
    EXPECT_EQ(RowGroupHeight(source, 0), sourceRows + TEView::kSentenceGap);
    // No empty rows for the blank lines before the third sentence.
    EXPECT_EQ(RowGroupHeight(source, 1), source.SentenceHeightInPane(1) + TEView::kSentenceGap);
    // The separator line is drawn in the gap below each sentence.
    const QImage image = source.viewport()->grab().toImage();
    const QRect last = source.GetCharWindowLocation(source.VisibleStart(1) - 1);
    const int line = source.GetCharWindowLocation(source.VisibleStart(1)).top() - 8;
    EXPECT_EQ(image.pixelColor(source.viewport()->width() / 2, line), QColor(192, 192, 192))
        << "below row ending at " << last.bottom();
    SavePicture(&Layout(document), "views-rows.png");
}

// The elements of a pane and where each sentence's rows start.
struct PaneRows {
    std::vector<std::pair<size_t, size_t>> elements;
    std::vector<int> tops;
};

PaneRows RowsOf(TEView& pane) {
    PaneRows rows;
    for (PartitionMarker* element = pane.GetRows()->GetFirstElement(); element != nullptr;
         element = element->GetNext()) {
        rows.elements.emplace_back(element->GetStart(), element->GetEnd());
    }
    const int32_t count = pane.GetSentenceDatabase().GetSentenceCount();
    for (int32_t sentence = 0; sentence < count; ++sentence) {
        rows.tops.push_back(pane.GetCharWindowLocation(pane.VisibleStart(sentence)).top());
    }
    return rows;
}

void ExpectSameRows(const PaneRows& a, const PaneRows& b) {
    EXPECT_EQ(a.elements, b.elements);
    EXPECT_EQ(a.tops, b.tops);
    // Where they part, which a long list does not show.
    const auto parted =
        std::mismatch(a.elements.begin(), a.elements.end(), b.elements.begin(), b.elements.end());
    if (parted.first != a.elements.end()) {
        ADD_FAILURE() << "element " << parted.first - a.elements.begin() << ": ["
                      << parted.first->first << ", " << parted.first->second << ") against ["
                      << (parted.second != b.elements.end() ? parted.second->first : 0) << ", "
                      << (parted.second != b.elements.end() ? parted.second->second : 0) << ")";
    }
}

// Text typed into a new document and scanned, translated or not, with or
// without a sentence end the user set, all selected and replaced by one
// key: one undo brings the text and its sentences back whatever the repair
// and the scan did to them meanwhile, and the document translates on.
TEST_F(SideBySideTest, SelectAllAndOneKeyAreUndoneAfterTheScan) {
    struct Document {
        const char* name;
        const char* typed;
        bool translated;
        // The first sentences joined by a sentence end the user set.
        int32_t joined;
        Texts sentences;
    };
    const std::vector<Document> documents = {
        {"two translated sentences",
         "Hello world. Good day.",
         true,
         0,
         {u"Hello world. ", u"Good day."}},
        {"three translated sentences",
         "Good dog. Bad cat. The train was late.",
         true,
         0,
         {u"Good dog. ", u"Bad cat. ", u"The train was late."}},
        {"three sentences not translated",
         "Good dog. Bad cat. The train was late.",
         false,
         0,
         {u"Good dog. ", u"Bad cat. ", u"The train was late."}},
        {"a sentence end set by the user",
         "Good dog. Bad cat. The train was late.",
         true,
         2,
         {u"Good dog. Bad cat. ", u"The train was late."}},
    };
    struct Key {
        const char* name;
        Qt::Key key;
        std::u16string left;
    };
    const std::vector<Key> keys = {
        {"Return", Qt::Key_Return, u"\n"},
        {"Delete", Qt::Key_Delete, u""},
        {"a letter", Qt::Key_X, u"x"},
    };
    for (const Document& d : documents) {
        for (const Key& k : keys) {
            SCOPED_TRACE(std::string(d.name) + ", " + k.name);
            TranslatorAssistantDoc* document = Open(u"");
            SentenceDatabase& database = document->GetSentenceDatabase();
            TEView& source = Pane(document, true);
            QTest::keyClicks(&source, d.typed);
            SetLastTextEditTime(now - TranslatorAssistantDoc::kTypingPauseMs);
            ASSERT_TRUE(ScanToTheEnd(document));
            auto command = [&](UINT id) {
                ViewOf(document)->OnCmdMsg(id, CommandCode::Execute, nullptr);
            };
            if (d.joined > 0) {
                source.SetSelection(source.SentenceStart(0), source.SentenceEnd(d.joined - 1));
                command(DocumentCommand::kSetEnd);
                Settle();
                ASSERT_TRUE(database.GetSentence(0).HasManualEnd());
            }
            if (d.translated) {
                Translate(document);
                for (int32_t index = 0; index < database.GetSentenceCount(); ++index)
                    ASSERT_TRUE(database.GetSentence(index).HasWordRecords()) << index;
            }
            ASSERT_EQ(SourceSentences(document), d.sentences);
            const Texts translated = TranslatedSentences(document);
            {
                DialogDriver alerts;
                command(ID_EDIT_SELECT_ALL);
                QTest::keyClick(&source, k.key);
                Settle();
                EXPECT_TRUE(alerts.Seen().empty()) << "no alert";
            }
            SetLastTextEditTime(now - TranslatorAssistantDoc::kTypingPauseMs);
            ASSERT_TRUE(ScanToTheEnd(document));
            std::u16string left = Text(source);
            std::erase(left, u'\0');
            EXPECT_EQ(left, k.left);
            command(ID_EDIT_UNDO);
            Settle();
            EXPECT_EQ(SourceSentences(document), d.sentences);
            EXPECT_EQ(database.GetSentence(0).HasManualEnd(), d.joined > 0);
            // The panes show the sentences as a fresh layout would.
            for (bool side : {true, false}) {
                TEView& pane = Pane(document, side);
                const PaneRows followed = RowsOf(pane);
                pane.GetRows()->RebuildAllElements();
                pane.InvalidateLaidOutRows();
                ExpectSameRows(followed, RowsOf(pane));
            }
            if (d.translated && d.joined == 0 && k.key == Qt::Key_X)
                SavePicture(&Layout(document), "views-undone-select-all.png");
            SetLastTextEditTime(now - TranslatorAssistantDoc::kTypingPauseMs);
            ASSERT_TRUE(ScanToTheEnd(document));
            EXPECT_EQ(SourceSentences(document), d.sentences);
            Translate(document);
            EXPECT_FALSE(document->IsInEngineErrorState());
            if (d.translated) {
                EXPECT_EQ(TranslatedSentences(document), translated);
            }
            document->SetModifiedFlag(false);
            document->OnCloseDocument();
        }
    }
}

// Something that hears of an edit fails once the edit is in the text: the
// user is told, and the document is as it was, its sentences and the undo
// history too.
TEST_F(SideBySideTest, AnEditThatFailsPartWayLeavesTheDocumentAsItWas) {
    struct Failing : MarkerOwner {
        explicit Failing(ChunkedArrayTextStore& store) : fStore(store) {
            store.AddMarkerOwner(this);
        }
        ~Failing() override { fStore.RemoveMarkerOwner(this); }
        ChunkedArrayTextStore* PeekAtTextStore() const override { return &fStore; }
        void DidUpdateText(const UpdateInfo&) override {
            if (std::exchange(fail, false)) {
                throw std::runtime_error("failed");
            }
        }
        ChunkedArrayTextStore& fStore;
        bool fail = false;
    };
    TranslatorAssistantDoc* document = Open(u"Good dog. Bad cat. The train was late.");
    TEView& source = Pane(document, true);
    const Texts sentences = SourceSentences(document);
    const Texts translated = TranslatedSentences(document);
    ClickAt(source, source.SentenceEnd(0) - 1);
    QTest::keyClicks(&source, "s");
    Settle();
    const std::u16string typed = Text(source);
    Failing failing(document->GetSentenceDatabase().GetSrcTextStore());
    auto command = [&](UINT id) { ViewOf(document)->OnCmdMsg(id, CommandCode::Execute, nullptr); };
    {
        DialogDriver alerts;
        failing.fail = true;
        command(ID_EDIT_SELECT_ALL);
        QTest::keyClick(&source, Qt::Key_X);
        Settle();
        EXPECT_EQ(alerts.Seen().size(), 1u);
    }
    EXPECT_EQ(Text(source), typed);
    EXPECT_EQ(TranslatedSentences(document), translated);
    command(ID_EDIT_UNDO);
    Settle();
    EXPECT_EQ(SourceSentences(document), sentences);
    document->SetModifiedFlag(false);
}

// A save goes on answering the user while it writes the file aside: Select
// All and Undo given meanwhile through the window's commands, as the menus
// and their keys give them, reach the pane, and the undo takes back the
// user's last edit.
TEST_F(SideBySideTest, CommandsGivenWhileASaveRunsReachThePane) {
    TranslatorAssistantDoc* document = Open(u"Good dog. Bad cat.");
    TEView& source = Pane(document, true);
    auto command = [&](UINT id) { ViewOf(document)->OnCmdMsg(id, CommandCode::Execute, nullptr); };
    command(ID_EDIT_SELECT_ALL);
    QTest::keyClick(&source, Qt::Key_X);
    Settle();
    TempDir folder;
    document->SetPathName((folder / "saved.twk").string(), false);
    bool given = false;
    bool allSelected = false;
    bool undoEnabled = false;
    // The save's loop takes the posted commands, unless it ended before
    // they came: then it is saved again.
    for (int save = 0; save < 20 && !given; ++save) {
        QMetaObject::invokeMethod(
            qApp,
            [&] {
                if (!LongWork::Running())
                    return;
                given = true;
                command(ID_EDIT_SELECT_ALL);
                allSelected = source.GetSelectionStart() == 0 &&
                              source.GetSelectionEnd() == source.GetLength();
                CmdUI undo(ID_EDIT_UNDO);
                ViewOf(document)->OnCmdMsg(ID_EDIT_UNDO, CommandCode::Update, &undo);
                undoEnabled = undo.enabled().value_or(false);
                command(ID_EDIT_UNDO);
            },
            Qt::QueuedConnection);
        command(ID_FILE_SAVE);
        QApplication::processEvents();
    }
    ASSERT_TRUE(given);
    EXPECT_TRUE(allSelected);
    EXPECT_TRUE(undoEnabled);
    std::u16string text = Text(source);
    std::erase(text, u'\0');
    EXPECT_EQ(text, u"Good dog. Bad cat.");
    document->SetModifiedFlag(false);
}

TEST_F(SideBySideTest, ASplitInPiecesEndsAsTheSplitAtOnce) {
    // Long enough that the unsplit rest is re-partitioned only where it starts.
    std::u16string text;
    for (int line = 0; line < 600; ++line) {
        text += line % 7 == 3 ? u"Good dog. Bad cat.\n\n  " : u"Good dog. Bad cat.\n";
    }
    TranslatorAssistantDoc* scanned = Open(text, false, "English to Japanese", QSize(400, 300));
    SentenceDatabase& database = scanned->GetSentenceDatabase();
    ASSERT_GT(database.GetSentenceCount(), 1000);
    std::vector<uint32_t> lengths;
    for (int32_t index = 0; index < database.GetSentenceCount(); ++index) {
        const SentenceInfo& sentence = database.GetSentence(index);
        lengths.push_back(uint32_t(sentence.GetSrcText().size()));
    }

    // The same lengths at once give the same sentences and marks.
    SentenceDatabase atOnce;
    atOnce.GetSrcTextStore().Replace(0, 0, text);
    atOnce.SetSentenceLengths(0, lengths);
    ASSERT_EQ(atOnce.GetSentenceCount(), database.GetSentenceCount());
    for (int32_t index = 0; index < database.GetSentenceCount(); ++index) {
        SCOPED_TRACE(index);
        const SentenceInfo& piecewise = database.GetSentence(index);
        const SentenceInfo& whole = atOnce.GetSentence(index);
        EXPECT_EQ(piecewise.GetSrcStart(), whole.GetSrcStart());
        EXPECT_EQ(piecewise.GetTrgStart(), whole.GetTrgStart());
        EXPECT_EQ(piecewise.GetFlags(), whole.GetFlags());
    }

    // The same ends moved before the blanks that follow them: line feeds
    // and indents start the sentences after, so a line's last piece holds
    // only blanks its sentence starts with.
    std::vector<uint32_t> beforeBlanks = lengths;
    for (size_t k = 0; k + 1 < lengths.size(); ++k) {
        const std::u16string sentence = database.GetSentence(int32_t(k)).GetSrcText();
        uint32_t blanks = 0;
        while (blanks + 1 < sentence.size() &&
               std::u16string_view(u" \n").find(sentence[sentence.size() - 1 - blanks]) !=
                   std::u16string_view::npos) {
            ++blanks;
        }
        beforeBlanks[k] -= blanks;
        beforeBlanks[k + 1] += blanks;
    }
    ASSERT_NE(beforeBlanks, lengths);

    // A document split piece by piece with the panes following each piece,
    // or split at once with the panes taking one batch of sentences at a
    // turn, has the rows of one laid out afresh (and, at the scanner's
    // ends, of the scanned one).
    struct Following {
        const char* name;
        const std::vector<uint32_t>* ends;
        size_t piece;
        bool batchAtATurn;
    };
    for (const Following& way :
         {Following{"piece by piece", &lengths, 150, false},
          Following{"at once, a batch at a turn", &lengths, lengths.size(), true},
          Following{"ends before blanks, piece by piece", &beforeBlanks, 150, false},
          Following{"ends before blanks, at once", &beforeBlanks, lengths.size(), true}}) {
        SCOPED_TRACE(way.name);
        const std::vector<uint32_t>& ends = *way.ends;
        TranslatorAssistantDoc* pieces = Open(u"", false, "English to Japanese", QSize(400, 300));
        SentenceDatabase& split = pieces->GetSentenceDatabase();
        SetSource(pieces, text);
        Settle();
        for (size_t from = 0; from < ends.size(); from += way.piece) {
            const size_t to = std::min(ends.size(), from + way.piece);
            split.SetSentenceLengths(int32_t(from), {ends.begin() + std::ptrdiff_t(from),
                                                     ends.begin() + std::ptrdiff_t(to)});
            // Only this document's panes: the others wait for their turn
            // of the event loop, which this loop does not give them.
            auto dirty = [&] {
                return Pane(pieces, true).HasDirtySentences() ||
                       Pane(pieces, false).HasDirtySentences();
            };
            while (way.batchAtATurn && dirty()) {
                for (bool source : {true, false}) {
                    Pane(pieces, source).ProcessDirtySentences(std::chrono::nanoseconds(1));
                }
            }
            SettleWhileTyping();
        }
        // The ends the pieces leave unchecked are checked, and the panes
        // follow them, before they are compared.
        Settle();
        EXPECT_TRUE(ScanToTheEnd(pieces));
        Settle();
        ASSERT_EQ(split.GetSentenceCount(), database.GetSentenceCount());
        for (bool source : {true, false}) {
            SCOPED_TRACE(source);
            TEView& pane = Pane(pieces, source);
            ASSERT_FALSE(pane.HasDirtySentences());
            const PaneRows followed = RowsOf(pane);
            if (&ends == &lengths) {
                ExpectSameRows(followed, RowsOf(Pane(scanned, source)));
            }
            pane.GetRows()->RebuildAllElements();
            pane.InvalidateLaidOutRows();
            ExpectSameRows(followed, RowsOf(pane));
        }
        if (way.piece == 150) {
            SavePicture(&Layout(pieces), &ends == &lengths ? "views-split-in-pieces.png"
                                                           : "views-split-before-blanks.png");
        }
    }
}

TEST_F(SideBySideTest, DeletingLinesLeavesTheRowsOfAFreshLayout) {
    // One sentence over many lines: a deletion across lines collapses their rows.
    TranslatorAssistantDoc* document = Open(u"a\nb\nc\nd\ne\nf\ng\nh.", false);
    TEView& source = Pane(document, true);
    for (size_t from : {2u, 1u}) {
        source.SetSelection(from, from + 6);
        QTest::keyClick(&source, Qt::Key_Delete);
        Settle();
        const PaneRows followed = RowsOf(source);
        source.GetRows()->RebuildAllElements();
        source.InvalidateLaidOutRows();
        ExpectSameRows(followed, RowsOf(source));
    }
}

TEST_F(SideBySideTest, ASentenceOfLinesLongerThanTheReadBlocksHasTheRowsOfAFreshLayout) {
    // One sentence, each line an element; a fresh layout reads the text in
    // blocks of 64K characters, and lines run over where they break.
    std::u16string text;
    for (int line = 0; line < 4200; ++line) {
        text += u"a good dog, cats\n";
    }
    text += u"end.";
    TranslatorAssistantDoc* document = Open(text, false);
    TEView& source = Pane(document, true);
    const PaneRows followed = RowsOf(source);
    ASSERT_GT(followed.elements.size(), 4200u);
    source.GetRows()->RebuildAllElements();
    source.InvalidateLaidOutRows();
    ExpectSameRows(followed, RowsOf(source));
}

// Every element of a pane laid out: where it starts and ends, the height it
// takes with the gap below, and its rows' starts, tops, heights and widths.
std::vector<std::vector<int64_t>> LaidOutRowsOf(TEView& pane) {
    std::vector<std::vector<int64_t>> all;
    for (PartitionMarker* e = pane.GetRows()->GetFirstElement(); e != nullptr; e = e->GetNext()) {
        auto* element = static_cast<MultiRowPartitionMarker*>(e);
        pane.GetElementRowsHeight(element);
        std::vector<int64_t> laidOut{int64_t(e->GetStart()), int64_t(e->GetEnd()), e->GetExtent()};
        for (const MultiRowPartitionMarker::Row& row : element->GetRows()) {
            laidOut.insert(laidOut.end(), {int64_t(row.start), row.top, row.height, row.width});
        }
        all.push_back(std::move(laidOut));
    }
    return all;
}

// Both panes, rows and all, are as laid out afresh from the text.
void ExpectRowsOfAFreshLayout(TEView& source, TEView& translation) {
    const auto followedSource = LaidOutRowsOf(source);
    const auto followedTranslation = LaidOutRowsOf(translation);
    for (TEView* pane : {&source, &translation}) {
        pane->GetRows()->RebuildAllElements();
        pane->InvalidateLaidOutRows();
    }
    EXPECT_EQ(LaidOutRowsOf(source), followedSource);
    EXPECT_EQ(LaidOutRowsOf(translation), followedTranslation);
}

TEST_F(SideBySideTest, EditsInOneLongLineLeaveTheRowsOfAFreshLayout) {
    // One sentence, one line long enough to be wrapped in chunks; the empty
    // translation's gap follows the source's height.
    std::u16string line;
    while (line.size() < 40'000) {
        line += u"good dog bad cat nice bird ";
    }
    TranslatorAssistantDoc* document = Open(line, false);
    ASSERT_EQ(document->GetSentenceDatabase().GetSentenceCount(), 1);
    TEView& source = Pane(document, true);
    TEView& translation = Pane(document, false);
    struct Edit {
        const char* name;
        size_t from;
        size_t to;
        std::u16string text;
    };
    const Edit edits[] = {
        {"a letter in the middle", 20'000, 20'000, u"x"},
        {"more than a row in the middle", 20'005, 20'005, std::u16string(150, u'w')},
        {"a deletion over rows", 15'000, 15'700, u""},
        {"a line feed in the middle", 20'000, 20'000, u"\n"},
        {"a letter after the line feed", 20'001, 20'001, u"y"},
        {"the line feed taken out", 20'000, 20'001, u""},
        {"a word at the start", 0, 0, u"start "},
        {"the end taken off", 38'000, 39'000, u""},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        source.SetSelection(edit.from, edit.to);
        if (edit.text.empty()) {
            QTest::keyClick(&source, Qt::Key_Delete);
        } else if (edit.text == u"\n") {
            QTest::keyClick(&source, Qt::Key_Return);
        } else {
            QTest::keyClicks(&source, QString::fromStdU16String(edit.text));
        }
        Settle();
        ASSERT_EQ(document->GetSentenceDatabase().GetSentenceCount(), 1);
        ExpectRowsOfAFreshLayout(source, translation);
    }
    SavePicture(&Layout(document), "views-one-long-line.png");
}

// Line feeds start rows where an edit lets them: among a long sentence's
// leading blanks once text comes before them, in the sentence after a
// boundary once the boundary goes.
TEST_F(SideBySideTest, LineFeedsAnEditFreesStartElementsAsInAFreshLayout) {
    std::u16string body = u"Long sentence starts";
    while (body.size() < 20'000) {
        body += u" with words\nand lines,";
    }
    const std::u16string head = u"Head. ";
    const std::u16string tail = u"\n\n Tail\nlast";
    const std::u16string sentences[] = {head, u"\n\n  \n" + body + u". ", tail};
    TranslatorAssistantDoc* document = Open(u"", false);
    SentenceDatabase& database = document->GetSentenceDatabase();
    SetSource(document, sentences[0] + sentences[1] + sentences[2]);
    Settle();
    database.SetSentenceLengths(
        0, {uint32_t(head.size()), uint32_t(sentences[1].size()), uint32_t(tail.size())});
    Settle();
    ASSERT_EQ(database.GetSentenceCount(), 3);
    TEView& source = Pane(document, true);
    auto longStart = [&] { return database.GetSentence(1).GetSrcStart(); };
    auto longMiddle = [&] { return longStart() + 10'000; };
    auto longEnd = [&] { return database.GetSentence(1).GetSrcEnd() - 1; };
    auto replace = [&](size_t from, size_t to, std::u16string text) {
        database.GetSrcTextStore().Replace(from, to, text);
    };
    struct Edit {
        const char* name;
        std::function<void()> make;
    };
    const Edit edits[] = {
        {"a letter among the leading blanks",
         [&] { replace(longStart() + 1, longStart() + 1, u"x"); }},
        {"the letter taken out", [&] { replace(longStart() + 1, longStart() + 2, u""); }},
        {"a line feed in the middle", [&] { replace(longMiddle(), longMiddle(), u"\n"); }},
        {"a line feed taken out", [&] { replace(longMiddle(), longMiddle() + 1, u""); }},
        {"lines and a separator pasted at the end",
         [&] { replace(longEnd(), longEnd(), u"a\nb\0c\n\n"s); }},
        {"the boundary before the tail removed",
         [&] { database.RemoveSentenceBoundary(database.GetSentenceCount() - 2); }},
        {"a line feed at the start", [&] { replace(longStart(), longStart(), u"\n"); }},
        {"the head's end joined with the leading blanks",
         [&] { replace(longStart() - 2, longStart(), u"x"); }},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        edit.make();
        Settle();
        // Rows below the window are laid out at idle: only the elements count.
        const PaneRows followed = RowsOf(source);
        source.GetRows()->RebuildAllElements();
        EXPECT_EQ(followed.elements, RowsOf(source).elements);
    }
}

// Sentences split while an edit still waits for the panes: the line feeds
// the edit freed among the blanks a sentence starts with start elements
// where the split moved them, in a short sentence laid out whole and in a
// long one whose rows are kept. Split off with no edit, the blank lines a
// long sentence starts with join the text after them.
TEST_F(SideBySideTest, SplitsLeaveTheElementsOfAFreshLayoutWithOrWithoutAWaitingEdit) {
    std::u16string longBody = u"Body";
    while (longBody.size() <= TEView::kWholeSentenceRows) {
        longBody += u" with words\nand lines,";
    }
    struct Case {
        const char* name;
        std::u16string body;
        // The sentence split while the edit in the body waits; none
        // after the split that made the body.
        int32_t split;
        bool edited = true;
    };
    const Case cases[] = {
        {"a short sentence, split before it", u"Body\nlines", 0},
        {"a short sentence, split after it", u"Body\nlines", 2},
        {"a long sentence, split before it", longBody, 0},
        {"a long sentence, split after it", longBody, 2},
        {"a long sentence split off the text before it", longBody, -1, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const std::u16string sentences[] = {u"Head. ", u"\n\n  \n" + test.body + u". ", u"Tail."};
        TranslatorAssistantDoc* document = Open(u"", false);
        SentenceDatabase& database = document->GetSentenceDatabase();
        SetSource(document, sentences[0] + sentences[1] + sentences[2]);
        Settle();
        database.SetSentenceLengths(0,
                                    {uint32_t(sentences[0].size()), uint32_t(sentences[1].size()),
                                     uint32_t(sentences[2].size())});
        Settle();
        ASSERT_EQ(database.GetSentenceCount(), 3);
        const size_t bodyStart = database.GetSentence(1).GetSrcStart();
        if (test.edited) {
            database.GetSrcTextStore().Replace(bodyStart, bodyStart, u"y");
        }
        if (test.split >= 0) {
            database.SetSentenceLengths(test.split, {2, 2});
        }
        Settle();
        ASSERT_EQ(database.GetSentenceCount(), test.split >= 0 ? 5 : 3);
        // Rows below the window are laid out at idle: only the elements count.
        TEView& source = Pane(document, true);
        const PaneRows followed = RowsOf(source);
        source.GetRows()->RebuildAllElements();
        EXPECT_EQ(followed.elements, RowsOf(source).elements);
    }
}

TEST_F(SideBySideTest, TranslationsWrittenTogetherLeaveTheRowsOfAFreshLayout) {
    // The batch comes alone, after an edit of either pane that the panes
    // have not taken in yet, or with the window in the middle of the text.
    struct Case {
        const char* name;
        bool sourceEdited;
        bool translationEdited;
        bool scrolled;
        const char* picture;
    };
    for (const Case& test :
         {Case{"only the translations", false, false, false, "views-translations-together.png"},
          Case{"after an edit of the source", true, false, false, nullptr},
          Case{"after an edit of a translation", false, true, false, nullptr},
          Case{"the window in the middle", false, false, true,
               "views-translations-together-middle.png"}}) {
        SCOPED_TRACE(test.name);
        std::u16string text;
        for (int sentence = 0; sentence < 40; ++sentence) {
            text += sentence % 5 == 2 ? u"Good dog.\n\n  " : u"Good dog. ";
        }
        TranslatorAssistantDoc* document =
            Open(text, false, "English to Japanese", QSize(400, 300));
        SentenceDatabase& database = document->GetSentenceDatabase();
        ASSERT_EQ(database.GetSentenceCount(), 40);
        // Translations the batch replaces: two lines by one, one by several,
        // four lines by two, blank lines first by text.
        database.PutTranslation(5, u"前の訳\n二行目", {});
        database.PutTranslation(6, u"前の訳", {});
        database.PutTranslation(21, u"一\n二\n三\n四", {});
        database.PutTranslation(30, u"\n\n前の訳", {});
        database.GetSentence(9).SetLocked(true);
        Settle();
        if (test.sourceEdited) {
            // Blank lines before a sentence's text, which share its element.
            const size_t at = database.GetSentence(4).GetSrcStart();
            database.GetSrcTextStore().Replace(at, at, u"\n\n  ");
        }
        // A sentence the batch does not write: locked, or edited by hand.
        const int32_t kept = test.translationEdited ? 30 : 9;
        if (test.translationEdited) {
            // Text before the blank lines a translation starts with.
            const size_t at = database.GetSentence(kept).GetTrgStart();
            database.GetTrgTextStore().Replace(at, at, u"x");
        }
        if (test.scrolled) {
            QScrollBar* bar = Layout(document).GetScrollBar();
            bar->setValue(bar->maximum() / 2);
            Settle();
        }
        // What a batch of results brings: short, several lines, none, a
        // wrapped one, one replacing a translation, blank lines first.
        const std::u16string results[] = {u"良い犬。", u"一行目\n二行目\n", u"",
                                          std::u16string(300, u'長'), u"\n  先頭に空白"};
        std::vector<MachineTranslation> batch;
        Texts expected;
        for (int32_t index = 0; index < database.GetSentenceCount(); ++index) {
            if (index == 9 || index == kept) {
                expected.push_back(database.GetSentence(index).GetTrgText());
                continue;
            }
            const std::u16string& result = results[size_t(index) % std::size(results)];
            std::vector<WordAlignmentRecord> records;
            if (!result.empty()) {
                records.emplace_back(std::vector<WordRange>{{0, 4}}, std::vector<WordRange>{{0, 1}},
                                     1, 3, 1, 2);
            }
            batch.push_back({index, result, records});
            expected.push_back(result);
        }
        database.PutTranslations(batch);
        Settle();
        EXPECT_EQ(TranslatedSentences(document), expected);
        for (const MachineTranslation& written : batch) {
            EXPECT_EQ(database.GetSentence(written.index).GetWordRecords().size(),
                      written.records.size());
        }
        EXPECT_TRUE(database.GetSentence(9).GetWordRecords().empty());
        ExpectRowsOfAFreshLayout(Pane(document, true), Pane(document, false));
        if (test.picture != nullptr) {
            SavePicture(&Layout(document), test.picture);
        }
        CloseAll();
    }
}

TEST_F(SideBySideTest, EditingOneSideRepadsTheSentenceOnTheOther) {
    TranslatorAssistantDoc* document =
        Open(u"Good dog. Bad cat.", true, "English to Japanese", QSize(300, 400));
    TEView& source = Pane(document, true);
    TEView& translation = Pane(document, false);
    const int before = RowGroupHeight(translation, 0);
    ClickAt(source, 8);
    QTest::keyClicks(&source, " and a very long tail that wraps over several rows");
    Settle();
    EXPECT_GT(RowGroupHeight(translation, 0), before);
    EXPECT_EQ(RowGroupHeight(source, 0), RowGroupHeight(translation, 0));
}

TEST_F(SideBySideTest, ScrollingTheActivePaneMovesTheOtherAlong) {
    std::u16string text;
    for (int n = 0; n < 40; ++n) {
        text += u"Good dog. Bad cat. ";
    }
    TranslatorAssistantDoc* document = Open(text, true, "English to Japanese", QSize(500, 200));
    TEView& source = Pane(document, true);
    TEView& translation = Pane(document, false);
    TADocView_SideBySide& layout = Layout(document);
    layout.GetScrollBar()->setValue(layout.GetScrollBar()->maximum() / 2);
    QApplication::processEvents();
    const int32_t top = source.SentenceAt(source.GetMarkerPositionOfStartOfWindow());
    EXPECT_GT(top, 10);
    EXPECT_EQ(translation.SentenceAt(translation.GetMarkerPositionOfStartOfWindow()), top);
    // The wheel on the inactive pane moves only that pane.
    const size_t sourceTop = source.GetMarkerPositionOfStartOfWindow();
    QWheelEvent down(QPointF(10, 10), translation.viewport()->mapToGlobal(QPointF(10, 10)),
                     QPoint(), QPoint(0, -120), Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(translation.viewport(), &down);
    EXPECT_EQ(source.GetMarkerPositionOfStartOfWindow(), sourceTop);
    // On the active pane it leads.
    QApplication::sendEvent(source.viewport(), &down);
    QApplication::processEvents();
    EXPECT_NE(source.GetMarkerPositionOfStartOfWindow(), sourceTop);
    EXPECT_EQ(translation.SentenceAt(translation.GetMarkerPositionOfStartOfWindow()),
              source.SentenceAt(source.GetMarkerPositionOfStartOfWindow()));
}

// A frame sized several times within one event lays its panes' rows out
// for the last width, when the event is done or before a paint.
TEST_F(SideBySideTest, RowsFollowTheLastWidthOfTheirPane) {
    const std::u16string sentence =
        u"The teacher gives the student a new book and the student reads it at school. ";
    TranslatorAssistantDoc* document =
        Open(sentence + sentence, false, "English to Japanese", QSize(800, 300));
    TEView& source = Pane(document, true);
    MDIChildWnd* frame = document->GetViews().front()->GetParentFrame();
    const int wideRows = RowGroupHeight(source, 0);
    for (bool painted : {false, true}) {
        frame->resize(QSize(500, 300));
        frame->resize(QSize(320, 300));
        if (painted) {
            SavePicture(frame, "rows-after-resizes.png");
        } else {
            QApplication::processEvents();
        }
        EXPECT_EQ(source.GetWindowRect().width(), source.viewport()->width()) << painted;
        EXPECT_GT(RowGroupHeight(source, 0), wideRows) << painted;
        frame->resize(QSize(800, 300));
        QApplication::processEvents();
        EXPECT_EQ(RowGroupHeight(source, 0), wideRows) << painted;
    }
}

TEST_F(SideBySideTest, TheCaretOnAWordHighlightsItsCounterpartsInBothPanes) {
    TranslatorAssistantDoc* document = Open(u"Good dog. Bad cat.");
    TEView& source = Pane(document, true);
    TEView& translation = Pane(document, false);
    const SentenceInfo& second = document->GetSentenceDatabase().GetSentence(1);
    ClickAt(source, second.GetSrcStart() + 5); // in "cat"
    Settle();
    document->ResetSelection();
    ViewOf(document)->HighlightCorrespondingWords();
    WordHilightStyleMarker& srcMarker = source.GetWordMarker();
    WordHilightStyleMarker& trgMarker = translation.GetWordMarker();
    EXPECT_EQ(Text(source).substr(srcMarker.GetStart(), srcMarker.GetEnd() - srcMarker.GetStart()),
              u"cat");
    EXPECT_EQ(
        Text(translation).substr(trgMarker.GetStart(), trgMarker.GetEnd() - trgMarker.GetStart()),
        u"猫");
    // Drawn in red.
    const QImage image = translation.viewport()->grab().toImage();
    const QRect word =
        translation.GetTextWindowRegion(trgMarker.GetStart(), trgMarker.GetEnd()).boundingRect();
    int red = 0;
    for (int x = word.left(); x <= word.right(); ++x) {
        for (int y = word.top(); y <= word.bottom(); ++y) {
            const QColor color = image.pixelColor(x, y);
            red += color.red() > 200 && color.green() < 80 && color.blue() < 80 ? 1 : 0;
        }
    }
    EXPECT_GT(red, 5);
    SavePicture(&Layout(document), "views-word-highlight.png");
}

// The words highlighted for the caret follow the translations however
// their results fall into passes: the caret's sentence written by a later
// request, and sentences before it translated again to another length.
TEST_F(SideBySideTest, HighlightedWordsFollowTheTranslationsAsTheyCome) {
    struct Request {
        int32_t first;
        int32_t last;
        // Its translation before the request, when it has one.
        std::u16string before;
    };
    struct Case {
        const char* name;
        int32_t caret;
        std::vector<Request> requests;
    };
    const Case cases[] = {
        {"in the first sentence", 0, {{0, 11, u""}}},
        {"written by a later request", 9, {{0, 4, u""}, {5, 11, u""}}},
        {"after sentences translated again", 9, {{0, 11, u""}, {2, 3, u"ずっと長い前の訳"}}},
    };
    std::u16string text;
    for (int sentence = 0; sentence < 12; ++sentence) {
        text += u"Bad cat. ";
    }
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        TranslatorAssistantDoc* document = Open(text, false);
        SentenceDatabase& database = document->GetSentenceDatabase();
        ASSERT_EQ(database.GetSentenceCount(), 12);
        TEView& source = Pane(document, true);
        ClickAt(source, database.GetSentence(test.caret).GetSrcStart() + 5); // in "cat"
        Settle();
        for (const Request& request : test.requests) {
            for (int32_t index = request.first; index <= request.last; ++index) {
                if (!request.before.empty()) {
                    database.PutTranslation(index, request.before, {});
                }
                database.GetSentence(index).SetNeedsTranslation(true);
            }
            document->RequestTranslation(request.first, request.last);
            EXPECT_TRUE(IdleUntil(document, [&] { return !document->IsTranslationPending(); }));
            Settle();
        }
        for (bool side : {true, false}) {
            SCOPED_TRACE(side ? "source" : "translation");
            TEView& pane = Pane(document, side);
            const WordHilightStyleMarker& marker = pane.GetWordMarker();
            EXPECT_EQ(Text(pane).substr(marker.GetStart(), marker.GetEnd() - marker.GetStart()),
                      side ? u"cat" : u"猫");
            EXPECT_EQ(std::make_pair(int32_t(marker.GetStart()), int32_t(marker.GetLength())),
                      document->GetCorrespondingWord(side));
        }
        document->OnCloseDocument();
    }
}

TEST_F(SideBySideTest, PicturesOfBothDirections) {
    struct Case {
        const char* pair;
        std::u16string source;
        const char* file;
    };
    for (const Case& test :
         {Case{"English to Japanese", u"Good dog. Bad cat. Good bird.", "views-en-ja.png"},
          Case{"Japanese to English", u"良い犬。悪い猫。良い鳥。", "views-ja-en.png"}}) {
        SCOPED_TRACE(test.pair);
        TranslatorAssistantDoc* document = Open(test.source, true, test.pair);
        for (const std::u16string& text : TranslatedSentences(document)) {
            EXPECT_FALSE(text.empty());
        }
        SavePicture(&Layout(document), test.file);
        CloseAll();
    }
}

} // namespace

namespace {

TEST_F(SideBySideTest, SelectionsAreToldAsSentences) {
    TranslatorAssistantDoc* document = Open(u"Good dog. Bad cat.\n\nNice bird. Bad bird.");
    TEView& source = Pane(document, true);
    SentenceDatabase& database = document->GetSentenceDatabase();
    ASSERT_EQ(database.GetSentenceCount(), 4);
    // The blank lines go to the start of the third sentence, hidden there.
    database.SplitAtSource(database.GetSentence(1).GetSrcStart() + 8);
    database.MergeWithNext(2);
    Settle();
    ASSERT_EQ(database.GetSentenceCount(), 4);
    const size_t third = source.VisibleStart(2);
    ASSERT_EQ(third, source.SentenceStart(2) + 2);
    const size_t second = source.SentenceStart(1);
    struct Case {
        const char* name;
        size_t from;
        size_t to;
        ViewSelection expected;
    };
    for (const Case& test : {
             Case{"Caret", 2, 2, {ViewSelection::kSource, 0, 2, 2, 1}},
             Case{"WithinOne", 2, 5, {ViewSelection::kSource, 0, 2, 5, 1}},
             Case{"IntoTheBlanksTwoOn", 2, third - 1, {ViewSelection::kSource, 0, -1, -1, 2}},
             Case{"PastTheBlanksTwoOn", 2, third + 1, {ViewSelection::kSource, 0, -1, -1, 3}},
             Case{"IntoTheBlanksOfTheNext",
                  second,
                  third - 1,
                  {ViewSelection::kSource, 1, -1, -1, 2}},
         }) {
        SCOPED_TRACE(test.name);
        source.SetSelection(test.from, test.to);
        const ViewSelection got = ViewOf(document)->GetSelection();
        EXPECT_EQ(got.kind, test.expected.kind);
        EXPECT_EQ(got.sentence, test.expected.sentence);
        EXPECT_EQ(got.from, test.expected.from);
        EXPECT_EQ(got.to, test.expected.to);
        EXPECT_EQ(got.count, test.expected.count);
    }
}

TEST_F(SideBySideTest, ReattachingRestoresTheSelectionTheUserHad) {
    TranslatorAssistantDoc* document = Open(u"Good dog. Bad cat.");
    TADocView_SideBySide& layout = Layout(document);
    const SentenceInfo& second = document->GetSentenceDatabase().GetSentence(1);
    struct Case {
        const char* name;
        ViewSelection selection;
        bool source;
        size_t from;
        size_t to;
    };
    for (const Case& test : {
             Case{"SourceRange", {ViewSelection::kSource, 1, 1, 3, 1}, true, 1, 3},
             Case{"TranslationRange", {ViewSelection::kTranslation, 1, 1, 2, 1}, false, 1, 2},
             Case{"WholeSentences", {ViewSelection::kSource, 1, -1, -1, 1}, true, 0, 0},
             Case{"PastTheEnd", {ViewSelection::kSource, 1, 2, 99, 1}, true, 2, 8},
         }) {
        SCOPED_TRACE(test.name);
        layout.SetController(nullptr, nullptr);
        layout.SetController(ViewOf(document), &test.selection);
        TEView& pane = *layout.GetActivePane();
        EXPECT_EQ(pane.IsSource(), test.source);
        const size_t start = second.GetStart(test.source);
        EXPECT_EQ(pane.GetSelectionStart(), start + test.from);
        EXPECT_EQ(pane.GetSelectionEnd(), start + test.to);
    }
}

TEST_F(SideBySideTest, TypingHeldWhileSentencesAreReorganisedComesAfterInOrder) {
    TranslatorAssistantDoc* document = Open(u"Good dog.", false);
    TEView& source = Pane(document, true);
    source.SetSelection(4, 4);
    TAStyledWordWrappedInteractor::HoldTypingInAllViews();
    QTest::keyClicks(&source, "ab");
    EXPECT_EQ(Text(source), u"Good dog.");
    TAStyledWordWrappedInteractor::ReplayQueuedCharsInAllViews();
    TAStyledWordWrappedInteractor::ReleaseTypingInAllViews();
    QApplication::processEvents();
    EXPECT_EQ(Text(source), u"Goodab dog.");
    // Escape types nothing.
    QTest::keyClick(&source, Qt::Key_Escape);
    EXPECT_EQ(Text(source), u"Goodab dog.");
}

// Sentences typed at the end of a document are split from one another while
// the caret waits after them: Shift+Home then selects the last row up to the
// caret, and Shift+Up one row more.
TEST_F(SideBySideTest, ShiftHomeAndShiftUpExtendFromTheCaretAfterTypedSentencesSplit) {
    TranslatorAssistantDoc* document = Open(u"The first line is here.", false);
    TEView& source = Pane(document, true);
    QTest::keyClick(&source, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(&source, " Good dog. Bad cat. Big fish.");
    SetLastTextEditTime(now - TranslatorAssistantDoc::kTypingPauseMs);
    ASSERT_TRUE(ScanToTheEnd(document));
    Settle();
    ASSERT_EQ(document->GetSentenceDatabase().GetSentenceCount(), 4);
    const std::u16string text = Text(source);
    const size_t end = text.size();
    ASSERT_EQ(source.GetSelectionStart(), end);

    QTest::keyClick(&source, Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_EQ(source.GetSelectionStart(), text.rfind(u"Big fish."));
    EXPECT_EQ(source.GetSelectionEnd(), end);
    QTest::keyClick(&source, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(source.GetSelectionStart(), text.rfind(u"Bad cat."));
    EXPECT_EQ(source.GetSelectionEnd(), end);
}

TEST_F(SideBySideTest, ARightClickKeepsTheSelectionItFallsIn) {
    TranslatorAssistantDoc* document = Open(u"Good dog. Bad cat.", false);
    TEView& source = Pane(document, true);
    auto rightClick = [&](size_t position) {
        const QRect at = source.GetCharWindowLocation(position);
        QTest::mousePress(source.viewport(), Qt::RightButton, {},
                          QPoint(at.left() + 1, at.center().y()));
        QTest::mouseRelease(source.viewport(), Qt::RightButton, {},
                            QPoint(at.left() + 1, at.center().y()));
    };
    source.SetSelection(0, 8);
    rightClick(2);
    EXPECT_EQ(source.GetSelectionStart(), 0u);
    EXPECT_EQ(source.GetSelectionEnd(), 8u);
    rightClick(14);
    EXPECT_EQ(source.GetSelectionStart(), 14u);
    EXPECT_EQ(source.GetSelectionEnd(), 14u);
}

} // namespace
