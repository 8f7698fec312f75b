// Edit fields in a window, driven by real Qt events: characters refused as
// they come in, undo and redo items in both languages, fonts by language,
// the single line centred, the input method opened on focus.

#include "framework/controlnotification.h"
#include "framework/controls_testing.h"
#include "framework/edittext_led_ime.h"
#include "framework/invalidcharacterenteredexception.h"
#include "framework/uilanguage.h"
#include "platform/led/inputmethod.h"
#include "platform/ui/dialogcontrols.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Each test gets a fresh window, shown and made active so that its fields can take the focus. The
// window records the control notifications sent to it.
class EditTextTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartControlsTestApplication(); }
    void SetUp() override {
        window.show();
        QApplication::setActiveWindow(&window);
    }
    // Gives the field the id that its notifications carry, then runs the event loop so that
    // showing and focusing have taken effect before the test goes on. The field is returned to the
    // test, which deletes it.
    template <typename Field> Field* Make(Field* field, QRect rect = QRect(10, 10, 200, 24)) {
        SetDlgCtrlID(field, 1001);
        field->setGeometry(rect);
        field->show();
        field->setFocus();
        QApplication::processEvents();
        return field;
    }
    NotifiedWindow window;
};

QString UpdateText(EditText_Led& field, UINT id, bool* enabled = nullptr) {
    CmdUI ui(id);
    // A marker text: if it comes back in the result, the field's update handler did not set the
    // item's text.
    ui.SetText("untouched");
    field.OnCmdMsg(id, CommandCode::Update, &ui);
    QAction action;
    ui.ApplyTo(action);
    if (enabled != nullptr) {
        *enabled = action.isEnabled();
    }
    return action.text();
}

// Pastes through the clipboard and Ctrl+V, so the characters are checked on the same path as a
// user's paste. The line break cases differ in singleLine, the tab cases in
// allowControlCharacters.
TEST_F(EditTextTest, RefusesCharactersTheFieldDoesNotTake) {
    struct Case {
        const char* name;
        bool singleLine;
        bool allowControlCharacters;
        QString pasted;
        bool refused;
    };
    const std::vector<Case> cases = {
        {"a line break in one line", true, false, "one\ntwo", true},
        {"a line break in several lines", false, false, "one\ntwo", false},
        {"a tab", false, false, "a\tb", true},
        {"a tab where control characters are allowed", false, true, "a\tb", false},
        {"plain text", true, false, "plain", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* field = Make(new EditText_Led(c.singleLine, &window));
        field->allowControlCharacters = c.allowControlCharacters;
        // Smart paste may adjust spacing around the pasted text, and the comparison below needs it
        // unchanged.
        field->SetSmartCutAndPasteMode(false);
        QApplication::clipboard()->setText(c.pasted);
        if (c.refused) {
            try {
                QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
                ADD_FAILURE() << "accepted";
            } catch (const InvalidCharacterEnteredException& e) {
                // The refused characters in the table are a line feed (10) and a tab (9), both
                // under 32.
                EXPECT_LT(e.character(), 32);
            }
            EXPECT_EQ(field->GetWholeText(), u""); // nothing of the paste
        } else {
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(field->GetWholeText(), c.pasted.toStdU16String());
        }
        delete field;
    }
}

// ignoreControlKeyCharacters keeps its default of false here, so this does not depend on the early
// return in OnTypedNormalCharacter. The plain "ok" afterwards shows that the field still takes
// ordinary typing.
TEST_F(EditTextTest, KeysHeldWithCtrlTypeNothing) {
    auto* field = Make(new EditText_Led(true, &window));
    for (bool allowed : {false, true}) {
        field->allowControlCharacters = allowed;
        EXPECT_NO_THROW(QTest::keyClick(field, Qt::Key_B, Qt::ControlModifier));
    }
    QTest::keyClicks(field, "ok");
    EXPECT_EQ(field->GetWholeText(), u"ok");
    delete field;
}

TEST_F(EditTextTest, UndoItemsNameTheCommandInEitherLanguage) {
    struct Case {
        LONG language;
        std::function<void(EditText_Led&)> act;
        QString undo;
        QString redo;
    };
    // An item with nothing to act on keeps its bare verb: after typing, the redo text names no
    // command, and after the undo in the last case it is the undo text that names none.
    const std::vector<Case> cases = {
        {kUILanguageEnglish, [](EditText_Led& f) { QTest::keyClicks(&f, "ab"); },
         "&Undo Typing\tCtrl+Z", "Re&do \tCtrl+R"},
        {kUILanguageJapanese, [](EditText_Led& f) { QTest::keyClicks(&f, "ab"); },
         u"入力を元に戻す (&U)\tCtrl+Z"_qs, u"繰り返す (&D)\tCtrl+R"_qs},
        {kUILanguageJapanese,
         [](EditText_Led& f) {
             QTest::keyClicks(&f, "ab");
             f.SendEditCommand(ID_EDIT_UNDO);
         },
         u"元に戻す (&U)\tCtrl+Z"_qs, u"入力を繰り返す (&D)\tCtrl+R"_qs},
    };
    for (const Case& c : cases) {
        // Must come before the field is made, because the constructor picks the command names from
        // the UI language of that moment.
        UILanguageForTest language(c.language);
        auto* field = Make(new EditText_Led(false, &window)); // names follow the UI language
        c.act(*field);
        EXPECT_EQ(UpdateText(*field, ID_EDIT_UNDO), c.undo);
        EXPECT_EQ(UpdateText(*field, ID_EDIT_REDO), c.redo);
        delete field;
    }
}

TEST_F(EditTextTest, TextSetByTheProgramCannotBeUndone) {
    auto* field = Make(new EditText_Led(false, &window));
    // Typing first gives the undo handler something to hold, so a disabled item afterwards shows
    // that SetText dropped the earlier edits as well as its own.
    QTest::keyClicks(field, "typed");
    field->SetText(u"set");
    bool enabled = true;
    UpdateText(*field, ID_EDIT_UNDO, &enabled);
    EXPECT_FALSE(enabled);
    EXPECT_EQ(field->GetTextRange(1, 1), u"");
    EXPECT_EQ(field->GetTextRange(2, 1), u"");
    // The end is exclusive: of "set", positions 1 and 2 are returned. The two calls above cover an
    // empty and a reversed range.
    EXPECT_EQ(field->GetTextRange(1, 3), u"et");
    // Select all is offered unless everything is selected already.
    UpdateText(*field, ID_EDIT_SELECT_ALL, &enabled);
    EXPECT_TRUE(enabled);
    field->SendEditCommand(ID_EDIT_SELECT_ALL);
    UpdateText(*field, ID_EDIT_SELECT_ALL, &enabled);
    EXPECT_FALSE(enabled);
    delete field;
}

TEST_F(EditTextTest, TellsItsParentOfChangesAndOfUndo) {
    auto* field = Make(new EditText_Led(true, &window));
    QTest::keyClick(field, Qt::Key_A);
    field->SendEditCommand(ID_EDIT_UNDO);
    ASSERT_FALSE(window.notifications.empty());
    for (const Notification& n : window.notifications) {
        EXPECT_EQ(n, (Notification{EN_CHANGE, 1001}));
    }
    // A lower bound, since the kit may report one keystroke as more than one change.
    EXPECT_GE(window.notifications.size(), 3u); // typing, the undone change, the undo itself
    delete field;
}

TEST_F(EditTextTest, ALineShowsCentredInALowField) {
    struct Case {
        int height;
        bool centred;
    };
    // SetWindowRect centres a line only in a rectangle under 100 high. 30 and 60 fall below that,
    // while 120 is chosen to stay above it even after the margins are taken off.
    for (const Case& c : std::vector<Case>{{30, true}, {60, true}, {120, false}}) {
        auto* field = Make(new EditText_Led(true, &window), QRect(10, 10, 200, c.height));
        const QRect placed = field->GetWindowRect();
        if (c.centred) {
            EXPECT_GT(placed.top(), field->GetDefaultWindowMargins().top()) << c.height;
        } else {
            EXPECT_EQ(placed.top(), field->GetDefaultWindowMargins().top()) << c.height;
        }
        delete field;
    }
}

TEST_F(EditTextTest, FontsFollowTheLanguageAndCaptionsStaySmall) {
    // One preference lies above the caption's limit of 9 points and one below, so 12 must come
    // down to 9 while 8 must stay 8.
    StoreFontPref("Japanese", "IPAGothic", 12);
    StoreFontPref("Korean", "IPAGothic", 8);
    auto* field = Make(new EditText_Led_IME(true, &window));
    field->SetText(u"日本");
    field->SetLanguage(u"Japanese");
    EXPECT_EQ(field->GetDefaultFont().fontName, u"IPAGothic");
    // Sizes pass through whole pixels, which calls for the tolerance: at 96 pixels per inch, 8
    // points round to 11 pixels, or 8.25 points.
    EXPECT_NEAR(field->GetDefaultFont().pointSize, 12, 0.5);
    EXPECT_EQ(field->font().family(), "IPAGothic"); // the window font follows
    delete field;

    auto* caption = Make(new EditText_Led_Caption(&window));
    EXPECT_FALSE(caption->isEnabled());
    caption->SetLanguage(u"Japanese");
    EXPECT_NEAR(caption->GetDefaultFont().pointSize, 9, 0.5);
    caption->SetLanguage(u"Korean");
    EXPECT_NEAR(caption->GetDefaultFont().pointSize, 8, 0.5);
    delete caption;
}

TEST_F(EditTextTest, TheInputMethodOpensOrClosesOnFocusByMode) {
    struct Case {
        int mode;
        bool readOnly;
        bool before;
        bool after;
    };
    // Each starting state is the opposite of the expected one, except for the mode that leaves the
    // input method alone, where open must stay open.
    const std::vector<Case> cases = {
        {EditText_Led_IME::kIMEOpen, false, false, true},
        {EditText_Led_IME::kIMEClose, false, true, false},
        {EditText_Led_IME::kIMELeaveAlone, false, true, true},
        {EditText_Led_IME::kIMEOpen, true, true, false}, // a field that cannot change closes it
    };
    for (const Case& c : cases) {
        auto* other = Make(new EditText_Led(true, &window), QRect(10, 50, 100, 24));
        auto* field = Make(new EditText_Led_IME(true, &window));
        field->SetReadOnly(c.readOnly);
        field->SetIMEMode(c.mode);
        // Make has already focused a field and SetIMEMode acts at once on a focused one. Moving
        // the focus away and setting the state afterwards makes the second setFocus the event
        // under test.
        other->setFocus();
        QApplication::processEvents();
        InputMethod::Get().SetOpenStatus(field, c.before);
        // A known position, so that the (-1, -1) expected below shows that gaining the focus made
        // the input method forget it.
        InputMethod::Get().NotifyPosition(QPoint(5, 5));
        field->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(InputMethod::Get().IsOpen(field), c.after) << c.mode;
        EXPECT_EQ(InputMethod::Get().GetCompositionPosition(), QPoint(-1, -1));
        delete field;
        delete other;
    }
}

} // namespace
