// The text kit's widget on the offscreen platform, driven by real Qt events:
// keys, input-method composition, mouse, wheel, clipboard, drops.

#include "platform/led/chunkedarraytextstore.h"
#include "platform/led/commandnames.h"
#include "platform/led/inputmethod.h"
#include "platform/led/multilevelundocommandhandler.h"
#include "platform/led/textinteractorwidget.h"
#include "platform/testing/widgetapplication.h"
#include "platform/ui/beep.h"
#include "platform/win/codepage.h"
#include "platform/win/tickcount.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A pane with its own store and undo, as the suite's text views have.
class Pane : public TextInteractorWidget {
public:
    // The text goes into the store before the widget is attached to it, so the pane never sees the
    // opening text as an edit. The colours set here are what the drawing test looks for in its
    // pixels.
    explicit Pane(std::u16string_view text = u"", QSize size = QSize(300, 200)) {
        store.Replace(0, 0, text.data(), text.size());
        SpecifyTextStore(&store);
        SetCommandHandler(&undo);
        TextFont font;
        font.fontName = u"IPAGothic";
        font.pointSize = 12;
        SetDefaultFont(font);
        SetDefaultTextColor(eDefaultTextColor, Qt::black);
        SetDefaultTextColor(eDefaultBackgroundColor, Qt::white);
        SetDefaultTextColor(eDefaultSelectedTextBackgroundColor, QColor(0, 0, 160));
        SetDefaultTextColor(eDefaultSelectedTextColor, Qt::white);
        resize(size);
        show();
        // Key and caret tests need the pane active and focused. Running the pending events here
        // lets the show and the resize take effect before a test asks for positions or paints.
        QApplication::setActiveWindow(this);
        setFocus();
        QApplication::processEvents();
    }
    // The members below are destroyed before the base class is, so the widget has to let go of the
    // store here, while it still exists.
    ~Pane() override { SpecifyTextStore(nullptr); }

    std::u16string Text() const { return store.GetText(0, store.GetLength()); }
    // Where a click puts the caret before `position`.
    QPoint PointOf(size_t position) {
        // In viewport coordinates. One pixel inside the left edge is nearer the caret place before
        // the character than the one after it, and the vertical centre keeps the point within the
        // row. The character should be in the window for a click there to reach it.
        QRect r = GetCharWindowLocation(position);
        return QPoint(r.left() + 1, r.center().y());
    }
    void Command(UINT id) { SendEditCommand(id); }
    std::u16string UndoName() const { return undo.GetUndoCmdName(); }
    using TextInteractorWidget::OnChar;

    // The small chunk size makes the longer test texts span several chunks.
    ChunkedArrayTextStore store{16};
    // Declared after the store and so destroyed before it: an UndoHistoryFollower calls its store
    // from its destructor, so whatever follows the store must go first.
    MultiLevelUndoCommandHandler undo{10, 100};
};

// The command names, the clipboard, the beep listener and the tick source are shared by the whole
// process. Each test starts from English names, an empty clipboard and a beep count of zero, and
// what it set is undone after it. The application is started once, before the first widget is
// built.
class ViewsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartTestWidgetApplication(); }
    void SetUp() override {
        SetCommandNames(EnglishCommandNames());
        QApplication::clipboard()->clear();
        SetMessageBeepListener([this](UINT) { ++beeps; });
    }
    // The beep listener holds a pointer to this fixture, and a test's tick source may refer to a
    // local variable, so neither may stay installed for the next test. A test that ends with
    // Japanese names gets the English ones put back.
    void TearDown() override {
        SetMessageBeepListener({});
        SetTickCountSource({});
        SetCommandNames(EnglishCommandNames());
    }
    int beeps = 0;
};

void Type(QWidget* widget, const QString& text) {
    QTest::keyClicks(widget, text);
}

// Each case makes its edits in a new pane and checks the text and the name of the last undo step.
// One undo must then change the text, and one redo must bring it back exactly.
TEST_F(ViewsTest, TypingCutPasteAndClearAreUndoneByNameInEitherLanguage) {
    struct Case {
        const char* name;
        CommandNames names;
        std::function<void(Pane&)> act;
        std::u16string text;
        std::u16string undoName;
    };
    const auto english = EnglishCommandNames();
    const auto japanese = JapaneseCommandNames();
    auto typeHello = [](Pane& p) { Type(&p, "Hello"); };
    // Leaves the pane empty and "Hello" on the clipboard, which pasteTwice relies on.
    auto cutAll = [](Pane& p) {
        Type(&p, "Hello");
        QTest::keyClick(&p, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&p, Qt::Key_X, Qt::ControlModifier);
    };
    // The first paste goes into an empty pane and gives "Hello"; the second lands right after a
    // word, which is where smart paste puts in the space.
    auto pasteTwice = [&](Pane& p) {
        cutAll(p);
        QTest::keyClick(&p, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(&p, Qt::Key_V, Qt::ControlModifier);
    };
    // Shift+Left selects the "o", so clearing takes away just that and "Hell" stays.
    auto clear = [](Pane& p) {
        Type(&p, "Hello");
        QTest::keyClick(&p, Qt::Key_Left, Qt::ShiftModifier);
        p.Command(ID_EDIT_CLEAR);
    };
    const std::vector<Case> cases = {
        {"typing", english, typeHello, u"Hello", u"Typing"},
        {"typing in Japanese", japanese, typeHello, u"Hello", u"入力"},
        {"cut", english, cutAll, u"", u"Cut"},
        {"cut in Japanese", japanese, cutAll, u"", u"切り取り"},
        {"paste", english, pasteTwice, u"Hello Hello", u"Paste"}, // a space between words
        {"paste in Japanese", japanese, pasteTwice, u"Hello Hello", u"貼り付け"},
        {"clear", english, clear, u"Hell", u"Clear"},
        {"clear in Japanese", japanese, clear, u"Hell", u"削除"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetCommandNames(c.names);
        Pane pane;
        c.act(pane);
        EXPECT_EQ(pane.Text(), c.text);
        EXPECT_EQ(pane.UndoName(), c.undoName);
        QTest::keyClick(&pane, Qt::Key_Z, Qt::ControlModifier);
        // What undo returns to differs by case (empty after typing, "Hello" after a cut or a
        // clear), so the table only asks that the text is no longer the same.
        EXPECT_NE(pane.Text(), c.text);
        QTest::keyClick(&pane, Qt::Key_R, Qt::ControlModifier); // redo
        EXPECT_EQ(pane.Text(), c.text);
    }
}

// Types "ab", does something in between, types "cd" and undoes once. An empty text means that
// everything was a single step; "ab" means that "cd" had started a step of its own.
TEST_F(ViewsTest, TypingIsOneUndoStepUntilAPauseOrACaretMove) {
    struct Case {
        const char* name;
        std::function<void(Pane&, DWORD& clock)> between;
        std::u16string afterOneUndo;
    };
    // After the backspace the text is "acd", and the one undo still empties it: deleting while
    // typing stays in the step. Left then Right brings the caret back to position 2, so it is the
    // move itself that ends the step, not a new place.
    const std::vector<Case> cases = {
        {"typing on", [](Pane&, DWORD&) {}, u""},
        {"a backspace", [](Pane& p, DWORD&) { QTest::keyClick(&p, Qt::Key_Backspace); }, u""},
        {"a pause", [](Pane&, DWORD& clock) { clock += 5000; }, u"ab"},
        {"the caret moved away and back",
         [](Pane& p, DWORD&) {
             QTest::keyClick(&p, Qt::Key_Left);
             QTest::keyClick(&p, Qt::Key_Right);
         },
         u"ab"},
        {"a click elsewhere",
         [](Pane& p, DWORD&) {
             // The click puts the caret at 0 and End returns it to 2, so that "cd" is still typed
             // after "ab" and the undo result can be compared with the other cases.
             QTest::mouseClick(p.viewport(), Qt::LeftButton, {}, p.PointOf(0));
             QTest::keyClick(&p, Qt::Key_End);
         },
         u"ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The clock stands still unless a case moves it, so a slow machine cannot cause a pause.
        // It is declared before the pane and outlives it, as the tick source reads it by
        // reference.
        DWORD clock = 1000;
        SetTickCountSource([&clock] { return clock; });
        Pane pane;
        Type(&pane, "ab");
        c.between(pane, clock);
        Type(&pane, "cd");
        pane.Command(ID_EDIT_UNDO);
        EXPECT_EQ(pane.Text(), c.afterOneUndo);
        EXPECT_EQ(pane.GetSelectionEnd(), pane.store.GetLength()); // the caret comes back
    }
}

// The text being composed is held apart from the store: the pane reports it as preedit text while
// the store still has "[]". Only the commit changes the store, and it is undone under the same
// name as typed keys.
TEST_F(ViewsTest, InputMethodCompositionShowsAndItsCommitIsTyped) {
    Pane pane(u"[]");
    pane.SetSelection(1, 1);
    QInputMethodEvent compose(u"にほん"_qs, {});
    QApplication::sendEvent(&pane, &compose);
    EXPECT_EQ(pane.GetPreeditText(), u"にほん"_qs);
    EXPECT_EQ(pane.Text(), u"[]");
    QInputMethodEvent commit;
    commit.setCommitString(u"日本"_qs);
    QApplication::sendEvent(&pane, &commit);
    EXPECT_EQ(pane.Text(), u"[日本]");
    EXPECT_TRUE(pane.GetPreeditText().isEmpty());
    EXPECT_EQ(pane.UndoName(), u"Typing");
    // The caret was at 1 and two units were committed, so it is now at 3, before the closing
    // bracket.
    EXPECT_EQ(pane.inputMethodQuery(Qt::ImCursorPosition).toInt(), 3);
    EXPECT_EQ(pane.inputMethodQuery(Qt::ImSurroundingText).toString(), u"[日本]"_qs);
    // A read-only pane tells Qt that it takes no input method, yet the open status can still be
    // set and read back for it.
    pane.SetReadOnly(true);
    EXPECT_FALSE(pane.inputMethodQuery(Qt::ImEnabled).toBool());
    InputMethod::Get().SetOpenStatus(&pane, true);
    EXPECT_TRUE(InputMethod::Get().IsOpen(&pane));
    InputMethod::Get().SetOpenStatus(&pane, false);
    EXPECT_FALSE(InputMethod::Get().IsOpen(&pane));
}

// A pane whose pasted 8-bit text is read in a code page of its choice.
class CodePagePane : public Pane {
public:
    explicit CodePagePane(UINT codePage) : fCodePage(codePage) {}
    // Each call makes a new internalizer, owned by the caller, that reads 8-bit text in this
    // pane's code page.
    std::unique_ptr<FlavorPackageInternalizer> MakeDefaultInternalizer() override {
        return std::make_unique<FlavorPackageInternalizer>(fCodePage);
    }

private:
    UINT fCodePage;
};

TEST_F(ViewsTest, PastesWhatTheClipboardOffers) {
    struct Case {
        const char* name;
        UINT codePage;
        std::function<void(QMimeData&)> offer;
        std::u16string pasted;
    };
    // The bytes are taken as a std::string and copied into the returned function, which runs after
    // this call has ended. The length goes along with them, so zero bytes survive: the UTF-16 case
    // passes its size of 6, as a plain literal would end at its first zero, after three bytes.
    auto eightBit = [](std::string bytes) {
        return [bytes](QMimeData& data) {
            data.setData(kEightBitTextMimeType, QByteArray(bytes.data(), qsizetype(bytes.size())));
        };
    };
    // The byte order mark takes precedence over the pane's code page 932 and is not pasted itself:
    // six bytes become the two characters after it.
    const std::vector<Case> cases = {
        {"Unicode text", 932, [](QMimeData& d) { d.setText(u"日本語 text"_qs); }, u"日本語 text"},
        {"line ends made line feeds", 932, [](QMimeData& d) { d.setText("a\r\nb\rc"); },
         u"a\nb\nc"},
        {"Shift-JIS in code page 932", 932, eightBit("\x93\xfa\x96\x7b"), u"日本"},
        {"Windows-1251 in its code page", 1251, eightBit("\xcf\xf0\xe8"), u"При"},
        {"a UTF-16 mark", 932, eightBit(std::string("\xff\xfe\x41\x00\xc5\x00", 6)), u"AÅ"},
        {"Unicode wins over 8-bit", 932,
         [](QMimeData& d) {
             d.setText("wide");
             d.setData(kEightBitTextMimeType, "narrow");
         },
         u"wide"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CodePagePane pane(c.codePage);
        // Without this, smart paste could add spaces to what the clipboard offered.
        pane.SetSmartCutAndPasteMode(false);
        auto* data = new QMimeData;
        c.offer(*data);
        // The clipboard takes ownership of the data, so it is not deleted here.
        QApplication::clipboard()->setMimeData(data);
        QTest::keyClick(&pane, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(pane.Text(), c.pasted);
        // The caret ends after the text as pasted, not as offered: "a\r\nb\rc" has six characters,
        // but the caret stands at 5, once its line ends have become single line feeds.
        EXPECT_EQ(pane.GetSelectionEnd(), c.pasted.size());
    }
    // Nothing to paste: the command is disabled.
    QApplication::clipboard()->clear();
    Pane pane;
    // The Update code asks for the command's state instead of running it; the answer comes back in
    // the CmdUI.
    CmdUI ui(ID_EDIT_PASTE);
    pane.OnCmdMsg(ID_EDIT_PASTE, CommandCode::Update, &ui);
    EXPECT_EQ(ui.enabled(), false);
}

// The selection 4 to 7 is the three Japanese characters. They are offered both as Unicode and as
// 8-bit text of six bytes, two for each character.
TEST_F(ViewsTest, CopyPutsUnicodeAndEightBitTextOnTheClipboard) {
    Pane pane(u"abc 日本語 def");
    pane.SetSelection(4, 7);
    QTest::keyClick(&pane, Qt::Key_C, Qt::ControlModifier);
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), u"日本語"_qs);
    EXPECT_EQ(data->data(kEightBitTextMimeType), QByteArray("\x93\xfa\x96\x7b\x8c\xea"));
    EXPECT_EQ(pane.Text(), u"abc 日本語 def"); // copying changes nothing
}

// Cutting "two" out of "one two three" would leave two spaces in a row, so one goes with it.
// Pasting at 3, right after "one", puts a space back in and restores the text.
TEST_F(ViewsTest, SmartCutAndPasteMindTheSpacesBetweenWords) {
    struct Case {
        const char* name;
        std::u16string text;
        size_t from;
        size_t to;
        std::u16string afterCut;
        size_t pasteAt;
        std::u16string afterPaste;
    };
    // Part of a word takes no space with it when cut: "one t" is left. Pasted after the "t" it
    // gets a space before it, but pasted inside "one" it gets none, since both neighbours belong
    // to the same word.
    const std::vector<Case> cases = {
        {"a word in the middle", u"one two three", 4, 7, u"one three", 3, u"one two three"},
        {"the last word", u"one two", 4, 7, u"one", 0, u"two one"},
        {"part of a word", u"one two", 5, 7, u"one t", 5, u"one t wo"},
        {"into a word", u"one two", 5, 7, u"one t", 2, u"onwoe t"},
        {"Japanese has no spaces", u"東京へ行きました", 3, 8, u"東京へ", 0, u"行きました東京へ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pane pane(c.text);
        pane.SetSelection(c.from, c.to);
        pane.Command(ID_EDIT_CUT);
        EXPECT_EQ(pane.Text(), c.afterCut);
        pane.SetSelection(c.pasteAt, c.pasteAt);
        pane.Command(ID_EDIT_PASTE);
        EXPECT_EQ(pane.Text(), c.afterPaste);
    }
}

TEST_F(ViewsTest, ClicksPlaceTheCaretAndSelectWordsAndRows) {
    Pane pane(u"東京へ行きました。 Then we left.\nNext line", QSize(400, 200));
    const QPoint onKana = pane.PointOf(5);
    QTest::mouseClick(pane.viewport(), Qt::LeftButton, {}, onKana);
    EXPECT_EQ(pane.GetSelectionStart(), 5u);
    EXPECT_EQ(pane.GetSelectionEnd(), 5u);
    QTest::mouseDClick(pane.viewport(), Qt::LeftButton, {}, onKana);
    EXPECT_EQ(pane.GetSelectionStart(), 3u); // 行きました, one word
    EXPECT_EQ(pane.GetSelectionEnd(), 8u);
    QTest::mouseClick(pane.viewport(), Qt::LeftButton, {}, pane.PointOf(11));
    // Shift+click keeps the end set by the click before it, at 11, and moves the other to 20.
    QTest::mouseClick(pane.viewport(), Qt::LeftButton, Qt::ShiftModifier, pane.PointOf(20));
    EXPECT_EQ(pane.GetSelectionStart(), 11u);
    EXPECT_EQ(pane.GetSelectionEnd(), 20u);
    // Dragging with the button down selects from the press to the mouse.
    QTest::mousePress(pane.viewport(), Qt::LeftButton, {}, pane.PointOf(30));
    // A move event names no button of its own; the one held down is in its set of buttons, which
    // is how a drag differs from a plain move. The drag runs backwards, from 30 to 26, and the
    // selection is still reported with its smaller end first.
    QMouseEvent move(QEvent::MouseMove, pane.PointOf(26),
                     pane.viewport()->mapToGlobal(pane.PointOf(26)), Qt::NoButton, Qt::LeftButton,
                     {});
    QApplication::sendEvent(pane.viewport(), &move);
    QTest::mouseRelease(pane.viewport(), Qt::LeftButton, {}, pane.PointOf(26));
    EXPECT_EQ(pane.GetSelectionStart(), 26u);
    EXPECT_EQ(pane.GetSelectionEnd(), 30u);
}

// The steps build on one another: each starts from the selection the one before it left, so a
// wrong step also upsets those after it. Positions count UTF-16 units: the emoji takes 1 and 2,
// the kanji is at 3 and the second line starts at 15.
TEST_F(ViewsTest, KeysMoveTheCaretOverWholeCharactersWordsAndRows) {
    Pane pane(u"a😀本b and more\nsecond line", QSize(400, 200));
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        size_t start;
        size_t end;
    };
    const std::vector<Step> steps = {
        {Qt::Key_Right, {}, 1, 1},
        {Qt::Key_Right, {}, 3, 3}, // the emoji is two units
        {Qt::Key_Right, Qt::ShiftModifier, 3, 4},
        {Qt::Key_Right, Qt::ShiftModifier, 3, 5},
        {Qt::Key_Left, {}, 3, 3},                   // a selection collapses to its start
        {Qt::Key_Right, Qt::ControlModifier, 4, 4}, // kanji and Latin are words apart
        {Qt::Key_Right, Qt::ControlModifier, 6, 6},
        {Qt::Key_End, {}, 14, 14},
        {Qt::Key_Down, {}, 26, 26}, // the second line is shorter
        {Qt::Key_Home, {}, 15, 15},
        {Qt::Key_Up, {}, 0, 0},
        {Qt::Key_End, Qt::ControlModifier, 26, 26},
        {Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier, 0, 26},
    };
    int index = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE("step " + std::to_string(index++));
        QTest::keyClick(&pane, step.key, step.modifiers);
        EXPECT_EQ(pane.GetSelectionStart(), step.start);
        EXPECT_EQ(pane.GetSelectionEnd(), step.end);
    }
    // The last step left the whole text selected, and Backspace would have removed all of it. From
    // 3 it removes units 1 and 2 together, which puts the caret at 1, right before the kanji that
    // Delete then takes.
    pane.SetSelection(3, 3);
    QTest::keyClick(&pane, Qt::Key_Backspace);
    EXPECT_EQ(pane.Text(), u"a本b and more\nsecond line"); // the whole pair goes
    QTest::keyClick(&pane, Qt::Key_Delete);
    EXPECT_EQ(pane.Text(), u"ab and more\nsecond line");
}

// Text put in or taken out before an extended selection (by the program, or
// another view of the store) moves the selection, and its anchor with it:
// the next Shift+arrow goes on from the same characters.
TEST_F(ViewsTest, AnExtendedSelectionKeepsItsAnchorWhenTextBeforeItChanges) {
    struct Case {
        const char* name;
        size_t caret;
        // Pressed with Shift twice before the change and once after.
        Qt::Key key;
        size_t from;
        size_t to;
        std::u16string_view text;
        size_t start;
        size_t end;
    };
    // In the first case Shift+Left twice from 13 selects 11 to 13. Five units put in at 0 make
    // that 16 to 18, and one more Shift+Left gives 15 to 18. An anchor left behind at 13 would
    // give 13 to 15 instead.
    const std::vector<Case> cases = {
        {"BackwardAfterAnInsertion", 13, Qt::Key_Left, 0, 0, u"zero ", 15, 18},
        {"ForwardAfterAnInsertion", 4, Qt::Key_Right, 0, 0, u"zero ", 9, 12},
        {"BackwardAfterADeletion", 13, Qt::Key_Left, 0, 4, u"", 6, 9},
        {"ForwardAfterADeletion", 4, Qt::Key_Right, 0, 3, u"", 1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pane pane(u"one two three");
        pane.SetSelection(c.caret, c.caret);
        QTest::keyClick(&pane, c.key, Qt::ShiftModifier);
        QTest::keyClick(&pane, c.key, Qt::ShiftModifier);
        // The change goes straight to the store and not through a command of the pane, so the pane
        // learns of it only by following the store.
        pane.store.Replace(c.from, c.to, c.text.data(), c.text.size());
        QTest::keyClick(&pane, c.key, Qt::ShiftModifier);
        EXPECT_EQ(pane.GetSelectionStart(), c.start);
        EXPECT_EQ(pane.GetSelectionEnd(), c.end);
    }
}

// A line long enough to be laid out in parts: the caret crosses where they meet.
TEST_F(ViewsTest, TheCaretMovesOverTheRowsOfAVeryLongLine) {
    std::u16string text;
    // No line feed is added, so the text is a single line that wraps into many rows, with Latin
    // and Japanese rows of unlike character widths.
    for (int i = 0; text.size() < 30000; ++i) {
        text += i % 2 == 0 ? u"Each row of a long line is its own. "
                           : u"長い行の中でも上下に動きます。";
    }
    Pane pane(text, QSize(300, 200));
    MultiRowTextImager::RowReference row = pane.GetRowReferenceContainingPosition(0);
    // Changes the shared row reference and asks for its start. This works for every row here
    // because they all belong to the one line that the reference was taken from.
    auto rowStart = [&](size_t subRow) {
        row.subRow = subRow;
        return pane.GetStartOfRow(row);
    };
    auto rowOf = [&](size_t position) {
        return pane.GetRowReferenceContainingPosition(position).subRow;
    };
    const size_t start = rowStart(31) + 4;
    pane.SetSelection(start, start);
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        size_t row;
    };
    const std::vector<Step> steps = {
        {Qt::Key_Down, {}, 32}, {Qt::Key_Down, {}, 33}, {Qt::Key_Up, {}, 32},
        {Qt::Key_Up, {}, 31},   {Qt::Key_Up, {}, 30},   {Qt::Key_Down, {}, 31},
    };
    int index = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE("step " + std::to_string(index++));
        QTest::keyClick(&pane, step.key, step.modifiers);
        EXPECT_EQ(rowOf(pane.GetSelectionStart()), step.row);
    }
    // The moves must keep to the column they started from. Taking a new one from wherever the
    // caret landed could drift, as the characters of neighbouring rows do not line up.
    EXPECT_EQ(pane.GetSelectionStart(), start); // back where it started
    QTest::keyClick(&pane, Qt::Key_End);
    EXPECT_EQ(rowOf(pane.GetSelectionStart()), 31u);
    // Together with the check before it, this holds End to the last position of row 31 and keeps
    // it from slipping to the start of row 32.
    EXPECT_GE(pane.GetSelectionStart(), rowStart(32) - 1);
    QTest::keyClick(&pane, Qt::Key_Home);
    EXPECT_EQ(pane.GetSelectionStart(), rowStart(31));
    QTest::keyClick(&pane, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(pane.GetSelectionStart(), rowStart(30));
    EXPECT_EQ(pane.GetSelectionEnd(), rowStart(31));
    QTest::keyClick(&pane, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(pane.GetSelectionStart(), text.size());
    EXPECT_EQ(pane.GetMarkerPositionOfEndOfWindow(), text.size());
    // A click on the last row shown finds its character.
    const size_t last = text.size() - 5;
    // The point can be clicked because Ctrl+End has scrolled the end of the text into the window.
    QTest::mouseClick(pane.viewport(), Qt::LeftButton, {}, pane.PointOf(last));
    EXPECT_EQ(pane.GetSelectionStart(), last);
}

// Painting needs only the rows in the window, and the others are laid out later from the event
// loop. The rows made piece by piece must come out the same as those of a single full layout.
TEST_F(ViewsTest, TheRowsOfALongLineBelowTheWindowAreLaidOutWhileIdle) {
    std::u16string line;
    while (line.size() < 100'000) {
        line += u"Rows below the window wait their turn 順番を待つ行 ";
    }
    Pane pane(line);
    auto* element = static_cast<MultiRowPartitionMarker*>(pane.GetPartition()->GetFirstElement());
    pane.viewport()->repaint();
    // If the repaint had laid out every row, the wait below would prove nothing, so the test stops
    // here.
    ASSERT_TRUE(element->HasRowsLeft());
    // Waiting runs the event loop, which gives the idle work its turns. It returns as soon as no
    // rows are left and gives up after 20 seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !element->HasRowsLeft(); }, 20'000));
    // As all of it laid out at once.
    auto rowsOf = [&] {
        // The rows are copied out as plain numbers, since the element's own rows are thrown away
        // and made again before the comparison.
        std::vector<std::vector<int64_t>> rows;
        for (const MultiRowPartitionMarker::Row& row : element->GetRows()) {
            rows.push_back({int64_t(row.start), row.top, row.height, row.width});
        }
        return rows;
    };
    const auto idle = rowsOf();
    // Drops the rows laid out while idle; asking for the row count then makes the element lay out
    // all of them in one go.
    pane.InvalidateAllCaches();
    pane.GetRowCount(element);
    EXPECT_EQ(idle, rowsOf());
}

// Each line is "row X\n", six units long, and fits in one row, so row n starts at position 6n.
TEST_F(ViewsTest, TheWheelAndTheScrollBarScrollByRows) {
    std::u16string text;
    for (int i = 0; i < 200; ++i) {
        text += u"row " + std::u16string(1, char16_t(u'A' + i % 26)) + u"\n";
    }
    Pane pane(text, QSize(200, 100));
    pane.SetScrollBarType(TextInteractor::v, TextInteractor::eScrollBarAlways);
    QApplication::processEvents();
    const int rowHeight = pane.GetRowHeight(pane.GetTopRowInWindow());
    // An angle of -120 is one notch downwards, which scrolls three rows.
    QWheelEvent down(QPointF(10, 10), pane.viewport()->mapToGlobal(QPointF(10, 10)), QPoint(),
                     QPoint(0, -120), Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(pane.viewport(), &down);
    EXPECT_EQ(pane.GetMarkerPositionOfStartOfWindow(), 3 * 6u); // three rows of "row X\n"
    // Half a notch upwards. The first is only remembered; the second completes the notch and
    // scrolls the three rows back to the top.
    QWheelEvent half(QPointF(10, 10), pane.viewport()->mapToGlobal(QPointF(10, 10)), QPoint(),
                     QPoint(0, 60), Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(pane.viewport(), &half);
    EXPECT_EQ(pane.GetMarkerPositionOfStartOfWindow(), 3 * 6u); // half a notch: not yet
    QApplication::sendEvent(pane.viewport(), &half);
    EXPECT_EQ(pane.GetMarkerPositionOfStartOfWindow(), 0u);
    QApplication::processEvents();
    QScrollBar* bar = pane.verticalScrollBar();
    // The last line feed is followed by an empty row, so there are 201 rows. The bar works in
    // pixels, and its largest value puts the last row at the bottom of the window.
    EXPECT_EQ(bar->maximum(), 200 * rowHeight + rowHeight - pane.GetWindowRect().height());
    bar->setValue(10 * rowHeight);
    EXPECT_EQ(pane.GetMarkerPositionOfStartOfWindow(), 10 * 6u);
    // Moving the caret past the window's end scrolls it into view.
    pane.SetSelection(0, 0);
    QTest::keyClick(&pane, Qt::Key_End, Qt::ControlModifier);
    // A loose bound, because how many rows fit in the window depends on the font's height.
    EXPECT_GT(pane.GetMarkerPositionOfStartOfWindow(), 150 * 6u);
    QApplication::processEvents();
    EXPECT_EQ(bar->value(), pane.GetVerticalScrollPosition());
}

// A pane that counts the times it is drawn.
class CountingPane : public Pane {
public:
    using Pane::Pane;
    int paints = 0;

protected:
    // Counts first and then draws as usual, so the pane behaves like any other.
    void paintEvent(QPaintEvent* event) override {
        ++paints;
        Pane::paintEvent(event);
    }
};

TEST_F(ViewsTest, OnlyEditsThatReachTheShownRowsRepaintThePane) {
    std::u16string text;
    for (int i = 0; i < 200; ++i) {
        text += u"row " + std::u16string(1, char16_t(u'A' + i % 26)) + u"\n";
    }
    struct Case {
        const char* name;
        int topRow;
        int editedRow;
        bool repaints;
    };
    // An edit above the window is expected to repaint too, although its row is not shown; only
    // edits below the last shown row leave the pane alone.
    const Case cases[] = {
        {"a row shown", 0, 1, true},
        {"far below the window", 0, 150, false},
        {"a row shown after scrolling", 100, 101, true},
        {"below the window after scrolling", 100, 190, false},
        {"above the window", 100, 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountingPane pane(text, QSize(200, 100));
        // Without the focus, drawing the caret does not add to the count.
        pane.clearFocus();
        pane.SetTopRowInWindow(pane.GetRowReferenceContainingPosition(size_t(c.topRow) * 6));
        // Delivers the paints still due from showing and scrolling, so that those counted later
        // come from the edit. The second call, after the edit, gives its repaint the chance to
        // arrive.
        QApplication::processEvents();
        const int before = pane.paints;
        // The letter of the row: for row 1 that is 6 + 4 = 10. One unit replaces one unit, so no
        // row changes its start and the top of the window must stay where it was.
        const size_t at = size_t(c.editedRow) * 6 + 4;
        pane.store.Replace(at, at + 1, u"*");
        QApplication::processEvents();
        EXPECT_EQ(pane.paints > before, c.repaints);
        EXPECT_EQ(pane.GetMarkerPositionOfStartOfWindow(), size_t(c.topRow) * 6);
    }
}

TEST_F(ViewsTest, DropsInsertTextAndADragInsideMovesItInOneStep) {
    Pane pane(u"alpha beta gamma", QSize(400, 100));
    // Spaces would otherwise be added around the dropped text and the moved word.
    pane.SetSmartCutAndPasteMode(false);
    QMimeData data;
    data.setText(u"新しい"_qs);
    const QPoint at = pane.PointOf(6);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(pane.viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(pane.viewport(), &drop);
    EXPECT_EQ(pane.Text(), u"alpha 新しいbeta gamma");
    EXPECT_EQ(pane.UndoName(), u"Drop");

    pane.SetSelection(0, 6); // "alpha "
    // The target is a position in the text before the move: 19, the full length. The six units are
    // taken from the front, so they end up at 13 to 19.
    pane.MoveSelectionTo(pane.store.GetLength());
    EXPECT_EQ(pane.Text(), u"新しいbeta gammaalpha ");
    EXPECT_EQ(pane.UndoName(), u"Drag and Drop");
    // One undo takes back both the removal and the insertion, and restores the selection the move
    // began with.
    pane.Command(ID_EDIT_UNDO);
    EXPECT_EQ(pane.Text(), u"alpha 新しいbeta gamma");
    EXPECT_EQ(pane.GetSelectionStart(), 0u);
    EXPECT_EQ(pane.GetSelectionEnd(), 6u);

    pane.SetReadOnly(true);
    QDragEnterEvent refused(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(pane.viewport(), &refused);
    EXPECT_FALSE(refused.isAccepted());
}

// The typed key and Delete beep once each, which makes two. Paste is refused even though the
// clipboard has text to offer.
TEST_F(ViewsTest, AReadOnlyPaneBeepsAtTypingAndKeepsItsText) {
    Pane pane(u"fixed");
    pane.SetReadOnly(true);
    Type(&pane, "x");
    QTest::keyClick(&pane, Qt::Key_Delete);
    EXPECT_EQ(pane.Text(), u"fixed");
    EXPECT_EQ(beeps, 2);
    QApplication::clipboard()->setText("paste");
    EXPECT_FALSE(pane.SendEditCommand(ID_EDIT_PASTE));
    pane.SetSelection(0, 5);
    EXPECT_TRUE(pane.SendEditCommand(ID_EDIT_COPY)); // copying still works
    EXPECT_EQ(QApplication::clipboard()->text(), u"fixed"_qs);
}

TEST_F(ViewsTest, DrawsTheSelectionAndTheCaret) {
    Pane pane(u"Select some of this text.\n選択された日本語", QSize(260, 80));
    pane.SetSelection(7, 11); // "some"
    QImage image = pane.viewport()->grab().toImage();
    // The saved pictures are for people to look at; no check depends on them.
    image.save(QString::fromUtf8(SCREENSHOT_DIR) + "/led-pane-selection.png");
    const QRegion selected = pane.GetTextWindowRegion(7, 11);
    const QRect inside = selected.boundingRect().adjusted(1, 1, -1, -1);
    // Looks along a line of pixels just inside the top of the selection. Letters may cover some of
    // the background, so more than half of them in the selection colour is enough.
    int highlighted = 0;
    for (int x = inside.left(); x <= inside.right(); ++x) {
        highlighted += image.pixelColor(x, inside.top()) == QColor(0, 0, 160) ? 1 : 0;
    }
    EXPECT_GT(highlighted, inside.width() / 2);
    const QRect before = pane.GetTextWindowRegion(0, 6).boundingRect();
    EXPECT_NE(image.pixelColor(before.left() + 1, before.top() + 1), QColor(0, 0, 160));
    // The caret: a one-pixel line of the text colour where the selection is empty.
    pane.SetSelection(27, 27);
    image = pane.viewport()->grab().toImage();
    const QRect caret = pane.GetCharWindowLocation(27);
    EXPECT_EQ(image.pixelColor(caret.left(), caret.center().y()), QColor(Qt::black));
    image.save(QString::fromUtf8(SCREENSHOT_DIR) + "/led-pane-caret.png");
}

} // namespace
