// The typing translator's rules and its window on the stand-in engine and
// an in-process desktop: the RTF it pastes, the paste keys by window class,
// the pop-up's place and size, the target window, the Enter and Esc cycle
// with its limit, the job's pieces and progress, and the paste with the
// user's clipboard put back.

#include "engine/enginechooser_.h"
#include "framework/apptesting.h"
#include "platform/com/apartment.h"
#include "platform/com/combstr.h"
#include "platform/desktop/fakedesktop.h"
#include "platform/desktop/virtualkeys.h"
#include "platform/engine/standin/standintesting.h"
#include "platform/registry/registry.h"
#include "platform/testing/dialogdriver.h"
#include "platform/testing/tempdir.h"
#include "platform/testing/widgetapplication.h"
#include "typing/iconbar.h"
#include "typing/mainwindow.h"
#include "typing/mainwindoweditview.h"
#include "typing/mainwindowview.h"
#include "typing/menuicon.h"
#include "typing/myenginechooserbutton.h"
#include "typing/pastemethod.h"
#include "typing/popupplacement.h"
#include "typing/pushpinicon.h"
#include "typing/typingrtf.h"
#include "typing/typingtesting.h"
#include "typing/vovurezoapplication.h"
#include "typing/vovurezoinfo.h"
#include "windowparts/runappprefile.h"
#include "windowparts/trayicons.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScreen>
#include <QString>
#include <QTest>
#include <QTimer>

#include <cstring>

namespace {

// The struct starts zeroed and strncpy copies at most one byte less than the array holds, so a
// long face name is cut and still ends in a null. The height is passed on as given; a negative one
// is a character height in pixels.
LOGFONTA fontNamed(const char* face, LONG height) {
    LOGFONTA font{};
    font.lfHeight = height;
    std::strncpy(font.lfFaceName, face, sizeof font.lfFaceName - 1);
    return font;
}

TEST(TypingRtfTest, TextInItsCodePageAndUnicodeEscapesForTheRest) {
    const LOGFONTA mincho = fontNamed("MS Mincho", -16);
    // 16 pixels at 96 dots per inch are 16 * 72 / 96 = 12 points.
    ASSERT_EQ(RtfPointSize(mincho, 96), 12);
    EXPECT_EQ(TypingRtf(u"abc", 932, mincho, 12),
              "{\\rtf1\\ansi\\ansicpg932\\deff0\\deflang1033\\deflangfe1041{\\fonttbl{\\f0\\fnil"
              "\\fcharset128 \\'4D\\'53\\'20\\'4D\\'69\\'6E\\'63\\'68\\'6F;}}\r\n"
              "\\uc1\\pard\\f0\\fs24\\'61\\'62\\'63}\r\n");
    // 日本 in code page 932, then é, 한 and 😀 (two units) that it lacks,
    // and a line end.
    EXPECT_EQ(TypingRtf(u"日本é한\n😀", 932, fontNamed("IPAGothic", -12), 9),
              "{\\rtf1\\ansi\\ansicpg932\\deff0\\deflang1033\\deflangfe1041{\\fonttbl{\\f0\\fnil"
              "\\fcharset128 \\'49\\'50\\'41\\'47\\'6F\\'74\\'68\\'69\\'63;}}\r\n"
              "\\uc1\\pard\\f0\\fs18\\'93\\'FA\\'96\\'7B\\u233?\\u-10916?\\par \\u-10179?\\u-8704?}"
              "\r\n");
    struct Case {
        UINT codePage;
        int charset;
    };
    // The 932 row is where \fcharset128 in the strings above comes from. UTF-8 (65001) has no
    // charset of its own and gets 1, the default charset.
    for (const Case& c : std::vector<Case>{
             {932, 128}, {936, 134}, {949, 129}, {950, 136}, {1251, 204}, {1252, 0}, {65001, 1}})
        EXPECT_EQ(RtfCharsetOf(c.codePage), c.charset) << c.codePage;
    // A height of 0 would scale to 0 points, so a fixed size of 9 stands in for it.
    EXPECT_EQ(RtfPointSize(fontNamed("X", 0), 96), 9) << "no height";
}

TEST(PasteMethodTest, EditorsTakeCtrlVAndTerminalsTheirOwnKeys) {
    // The window says where the keys go relative to the focus. The flag primary is expected just
    // with Shift+Insert, which X terminals serve from the primary selection and not from the
    // clipboard.
    struct Case {
        const char* className;
        const char* parentClass;
        PasteWindow window;
        PasteKeys keys;
        bool primary;
    };
    // Class names are matched with their case: XTerm gets the terminal's keys, while xterm falls
    // through to plain Ctrl+V. In the last row the parent's class decides, since Edit alone is too
    // common a name to tell the program by.
    for (const Case& c : std::vector<Case>{
             {"Mousepad", "", PasteWindow::Focused, PasteKeys::CtrlV, false},
             {"featherpad", "", PasteWindow::Focused, PasteKeys::CtrlV, false},
             {"XTerm", "", PasteWindow::Focused, PasteKeys::ShiftInsert, true},
             {"URxvt", "", PasteWindow::Focused, PasteKeys::ShiftInsert, true},
             {"Gnome-terminal", "", PasteWindow::Focused, PasteKeys::CtrlShiftV, false},
             {"konsole", "", PasteWindow::Focused, PasteKeys::CtrlShiftV, false},
             {"xterm", "", PasteWindow::Focused, PasteKeys::CtrlV, false},
             {"EXCEL7", "", PasteWindow::ExcelSibling, PasteKeys::CtrlV, false},
             {"RICHEDIT50W", "", PasteWindow::TopLevel, PasteKeys::CtrlV, false},
             {"Edit", "js:TARO13", PasteWindow::TopLevel, PasteKeys::CtrlV, false},
         }) {
        const PasteMethod method = PasteMethodFor(c.className, c.parentClass);
        EXPECT_EQ(method.window, c.window) << c.className;
        EXPECT_EQ(method.keys, c.keys) << c.className;
        EXPECT_EQ(method.primary, c.primary) << c.className;
    }
    // The order within a chord counts: modifiers come first, so that they are down when the last
    // key is pressed. The window tests compare the chords they receive with the same lists.
    EXPECT_EQ(PasteChord(PasteKeys::CtrlV), (std::vector<UINT>{VK_CONTROL, 'V'}));
    EXPECT_EQ(PasteChord(PasteKeys::ShiftInsert), (std::vector<UINT>{VK_SHIFT, VK_INSERT}));
    EXPECT_EQ(PasteChord(PasteKeys::CtrlShiftV), (std::vector<UINT>{VK_CONTROL, VK_SHIFT, 'V'}));
}

TEST(PopupPlacementTest, UnderTheCaretInsideTheScreenAndNeverAtTheCorner) {
    const QRect screen(0, 0, 1024, 768);
    const QSize frame(160, 60);
    const QPoint pane(30, 20);
    // Builds a caret place for one table row. A height of 0 stands for an unknown line height.
    auto caret = [](CaretPlace::Source source, int x, int y, int height) {
        CaretPlace place;
        place.source = source;
        place.point = QPoint(x, y);
        place.height = height;
        return place;
    };
    struct Case {
        const char* name;
        CaretPlace caret;
        std::optional<QPoint> place;
    };
    // The popup is shifted left by the pane's offset so that the text lines up with the caret: x =
    // 200 - 30 = 170, y = 100 + 17 = 117. At the right edge 1010 - 30 + 160 passes 1024, so x =
    // 1024 - 160 = 864. At the bottom 740 + 17 + 60 = 817 passes 768, so the frame goes above the
    // line, at 740 - 60 = 680.
    for (const Case& c : std::vector<Case>{
             {"the pane's left at the caret, below its line",
              caret(CaretPlace::Caret, 200, 100, 17), QPoint(170, 117)},
             {"no height known: 18 pixels", caret(CaretPlace::Pointer, 200, 100, 0),
              QPoint(170, 118)},
             {"left of the screen: at 0", caret(CaretPlace::Caret, 5, 100, 17), QPoint(0, 117)},
             {"at the right edge: inside", caret(CaretPlace::Caret, 1010, 100, 17),
              QPoint(864, 117)},
             {"at the bottom: above the line", caret(CaretPlace::Caret, 200, 740, 17),
              QPoint(170, 680)},
             {"no caret and no pointer: it stays", caret(CaretPlace::None, 0, 0, 0), std::nullopt},
         })
        EXPECT_EQ(PopupPosition(c.caret, frame, pane, screen), c.place) << c.name;
}

TEST(PopupPlacementTest, TheTextBoxGrowsWithTheTextWithinItsBounds) {
    struct Case {
        std::vector<int> widths;
        int lineHeight;
        QSize size;
    };
    // A single line gets its width plus 50, held between 40 and 400: 10 gives 60, -20 would give
    // 30 and becomes 40, 380 would give 430 and becomes 400. A line of 900 wraps into three rows
    // of 400, so 3 * 16 = 48 high. The height is held between 16 and 640; thirty lines of 22 would
    // need 660, and at that limit the box takes the full width although its lines are short.
    for (const Case& c : std::vector<Case>{
             {{10}, 16, {60, 16}},
             {{0}, 16, {50, 16}},
             {{-20}, 16, {40, 16}},
             {{380}, 16, {400, 16}},
             {{350, 10}, 16, {400, 32}},
             {{900}, 16, {400, 48}},
             {{10}, 12, {60, 16}},
             {std::vector<int>(30, 5), 22, {400, 640}},
         })
        EXPECT_EQ(TextBoxSize(c.widths, c.lineHeight), c.size) << c.widths.size() << " lines";
}

// Each test gets an unpinned MainWindow on a fake desktop whose active window is an editor. Tests
// drive the window through its handlers and then read the pane, the preferences and what the fake
// desktop recorded. The desktop has to be installed before the window exists and removed after it
// is gone.
class TypingWindowTest : public TypingEngineTest {
protected:
    void SetUp() override {
        // Preferences left by an earlier test would change the window's start, so the whole key
        // goes first. The result is ignored because the key may not exist yet.
        RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Varnel\\Quorin\\QnKeyra");
        desktop = std::make_unique<FakeDesktop>();
        // Must come before the window is made: creating it registers the hot key with whichever
        // desktop is current.
        Desktop::SetCurrentForTesting(desktop.get());
        // Written before the window is created, since creation reads stored preferences. Unpinned
        // is the state the Enter and Esc tests count on, and a wait of 0 keeps the paste from
        // pausing before its keys.
        VOVUrezoPrefFile prefs;
        prefs.SetString("CurrentLanguagePair", "English to Japanese");
        prefs.SetLong("WindowPinned", 0);
        prefs.SetLong("WaitBeforeKeyboardEventCtrlV", 0);
        editor = desktop->AddWindow(editorFacts());
        // The editor has to be the active window before the hot key comes, as it is then the
        // window a paste goes to.
        desktop->SetActive(editor);
        window = std::make_unique<MainWindow>(nullptr);
        ASSERT_TRUE(window->CreateFrameWindow(nullptr));
    }
    void TearDown() override {
        // The window goes while its desktop is still current, and the current pointer is cleared
        // before the object it points to is destroyed. One test also calls TearDown and SetUp by
        // hand, so the pair must work repeatedly.
        window.reset();
        Desktop::SetCurrentForTesting(nullptr);
        desktop.reset();
        RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Varnel\\Quorin\\QnKeyra");
    }

    // The class Mousepad takes the plain path of the paste table: Ctrl+V to the focused window,
    // from the clipboard.
    static WindowFacts editorFacts() {
        WindowFacts facts;
        facts.title = u"notes.txt - Mousepad";
        facts.className = "Mousepad";
        facts.visible = true;
        facts.processId = 4242;
        return facts;
    }

    // Enters text the way typing does, which leaves something to undo; the edit menu test relies
    // on that. SetSourceText is used where just the content matters.
    void type(const std::u16string& text) {
        window->GetEditView()->setFocus();
        window->GetEditView()->InsertTypedText(text);
    }
    // Holds the source before a translation and the translation once the job has finished, so what
    // it returns has to be read together with IsFinished().
    std::u16string pane() { return window->GetEditView()->GetWholeText(); }
    // Runs the idle task until the translation shows.
    bool translated() {
        // The idle task is run at every check because the test has no application loop of its own
        // to call it. False means that the time ran out; callers assert on it before they read the
        // pane.
        return RunEventsUntil(
            [this] {
                window->DoIdleTask();
                return window->IsFinished();
            },
            20000);
    }

    // Declared before the window, so that destruction in reverse order also ends the window first.
    std::unique_ptr<FakeDesktop> desktop;
    HWND editor = nullptr;
    std::unique_ptr<MainWindow> window;
    // Keeps a list of the message boxes that appeared. Tests compare its length, as it goes on
    // growing through a test.
    DialogDriver dialogs{2000};
};

TEST_F(TypingWindowTest, EnterTranslatesEnterAgainPastesEscStepsBack) {
    window->OnHotKey();
    EXPECT_TRUE(window->isVisible());
    // The popup is showing by now, yet the target is still the window that was active when the hot
    // key came.
    EXPECT_EQ(window->FindTargetWindow(), editor);

    // Enter on text: translating; Enter meanwhile beeps and changes nothing.
    type(u"The cat sat.");
    EXPECT_TRUE(window->HasText());
    window->OnEnter();
    // The job has started but cannot finish inside OnEnter: results are taken in by the idle task,
    // which has not run yet. That is what lets the second Enter below meet a running job.
    EXPECT_TRUE(window->IsRunning());
    EXPECT_EQ(window->GetEngineState(), MainWindow::kJobRunning);
    window->OnEnter();
    EXPECT_TRUE(window->IsRunning());
    ASSERT_TRUE(translated());
    const std::u16string translation = pane();
    EXPECT_FALSE(translation.empty());
    // Checks that the text changed and not its exact words, so the test does not hang on the
    // engine's wording.
    EXPECT_NE(translation, u"The cat sat.");
    EXPECT_EQ(window->GetTranslatedText(), translation);
    // One sentence gives one record, whose source is the typed text without an added line end.
    ASSERT_EQ(window->GetResults().size(), 1u);
    EXPECT_EQ(window->GetResults()[0].source, u"The cat sat.");
    // The title must equal the bare name: during a job it carries a prefix such as "[50%] ".
    EXPECT_EQ(window->GetWindowTitle(), kKeyraDisplayName) << "progress gone from the title";

    // Esc: back to the source as typed; Esc: empty; Esc: hidden.
    window->OnEscape();
    // The first Esc drops the finished state along with the translation, so the next Enter would
    // translate again and not paste.
    EXPECT_FALSE(window->IsFinished());
    EXPECT_EQ(pane(), u"The cat sat.");
    window->OnEscape();
    EXPECT_EQ(pane(), u"");
    EXPECT_TRUE(window->isVisible());
    window->OnEscape();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(desktop->sent.empty()) << "Esc pastes nothing";
}

TEST_F(TypingWindowTest, TheSecondEnterPastesAnEditedTranslationAndPutsTheClipboardBack) {
    // The editor itself holds the clipboard here, as when the user has just copied something
    // there. The paste must save this text, replace it and put it back.
    desktop->Hold(SelectionKind::Clipboard, editor, {{kUtf8TextFormat, "what the user had"}});
    std::vector<std::u16string> pasted;
    // Plays the editor's part: runs when the chord reaches its window and reads the clipboard at
    // that moment, when it must hold the translation and not the user's text. It writes to a
    // local, so chords have to arrive while the test body runs, as they do inside OnEnter.
    desktop->WindowOf(editor).onChord = [&](FakeDesktop& d, const std::vector<UINT>& keys) {
        if (keys == std::vector<UINT>{VK_CONTROL, 'V'}) {
            pasted.push_back(SelectionText(d.ReadSelection(SelectionKind::Clipboard, {}, 100)));
            // The RTF form has to be on offer beside the plain text, for editors that take
            // formatted text.
            EXPECT_TRUE(d.Held(SelectionKind::Clipboard).count(kRtfFormat));
            // Tells the desktop's listeners that the clipboard has been read. The user's text may
            // go back only after that, or the editor would paste the old content.
            emit d.selectionServed(SelectionKind::Clipboard);
        }
    };
    window->OnHotKey();
    type(u"The dog runs.");
    window->OnEnter();
    ASSERT_TRUE(translated());
    // The user changes the translation before it goes.
    window->GetEditView()->SetSelection(0, 0);
    // The caret was set to the very start, so the X lands in front of the translation. Enter must
    // send the pane as it stands now, not the engine's text.
    window->GetEditView()->InsertTypedText(u"X");
    const std::u16string edited = pane();
    window->OnEnter();
    // Checked with no event loop in between: the whole paste, clipboard included, is done when
    // OnEnter returns.
    EXPECT_EQ(pasted, std::vector<std::u16string>{edited});
    // Keys go to the active window, so the editor has to be brought to the front before the chord
    // is sent.
    EXPECT_EQ(desktop->activations.back(), editor);
    EXPECT_EQ(SelectionText(desktop->ReadSelection(SelectionKind::Clipboard, {}, 100)),
              u"what the user had");
    EXPECT_FALSE(window->isVisible()) << "an unpinned window stays hidden";
    EXPECT_FALSE(window->IsFinished());
    EXPECT_EQ(pane(), u"");
}

TEST_F(TypingWindowTest, APasteThatCannotBeMadeKeepsTheTranslationAndSaysWhy) {
    struct Case {
        const char* name;
        // Spoils the desktop for one case. It runs after the translation is finished, so the
        // failure meets the paste and not the job.
        std::function<void(FakeDesktop&, HWND)> arrange;
    };
    // In the first case there is no target left. In the second the clipboard's holder does not
    // answer, so its content cannot be saved, and writing over it would lose what the user had.
    for (const Case& c : std::vector<Case>{
             {"no window to paste into", [](FakeDesktop&d, HWND e) { d.RemoveWindow(e); }},
             {"the clipboard's holder hangs",
              [](FakeDesktop&d, HWND e) {
                  d.Hold(SelectionKind::Clipboard, e, {{kUtf8TextFormat, "x"}});
                  d.WindowOf(e).hung = true;
              }},
         }) {
        SCOPED_TRACE(c.name);
        // The cases damage the desktop, so each gets a newly built fixture. These calls pair up
        // with the ones the framework makes around the test.
        TearDown();
        SetUp();
        window->OnHotKey();
        type(u"The cat sat.");
        window->OnEnter();
        ASSERT_TRUE(translated());
        const std::u16string translation = pane();
        c.arrange(*desktop, editor);
        window->OnEnter();
        EXPECT_FALSE(window->GetLastPasteProblem().empty());
        // Still finished and visible with its text: the user can press Enter again once the cause
        // is gone.
        EXPECT_TRUE(window->IsFinished());
        EXPECT_EQ(pane(), translation);
        EXPECT_TRUE(window->isVisible());
        // A Ctrl+V sent here would put the old clipboard content into the user's document.
        EXPECT_TRUE(desktop->sent.empty()) << "no keys over a clipboard we did not write";
    }
}

TEST_F(TypingWindowTest, TheSourceLimitCountsLineEndsAsTwo) {
    struct Case {
        const char* name;
        std::u16string text;
        bool starts;
    };
    // The limit is 1024 with a line end counted as CR and LF. The second text has 1024 units but
    // counts 1022 + 2 + 1 = 1025, so it is refused.
    for (const Case& c : std::vector<Case>{
             {"1024 characters", std::u16string(1024, u'a'), true},
             {"1023 and a line end", std::u16string(1022, u'a') + u"\na", false},
         }) {
        window->SetSourceText(c.text);
        // The driver's list carries over from case to case, so each case measures its own growth:
        // no alert when the job starts, one when the text is refused.
        const size_t alerts = dialogs.Seen().size();
        window->OnEnter();
        EXPECT_EQ(window->IsRunning(), c.starts) << c.name;
        EXPECT_EQ(dialogs.Seen().size(), alerts + (c.starts ? 0 : 1)) << c.name;
        // The first case leaves a job running and the second expects none, so the window is
        // cleared between them.
        window->Clear();
    }
}

TEST_F(TypingWindowTest, EnterOnAnEmptyPaneHidesAnUnpinnedWindowOnly) {
    for (bool pinned : {false, true}) {
        // Shows the window again, as the unpinned pass has hidden it; without it the pinned pass
        // would start from a hidden window.
        window->Select();
        window->SetPinned(pinned);
        window->OnEnter();
        EXPECT_EQ(window->isVisible(), pinned) << pinned;
    }
}

TEST_F(TypingWindowTest, APairChangeDuringAJobLeavesEnterWorking) {
    window->SetSourceText(u"The cat sat.");
    window->OnEnter();
    ASSERT_TRUE(window->IsRunning());
    // The pair is the one already in use, and the running job is still dropped. The source stays
    // in the pane, so the next Enter can start a new job without retyping.
    window->SetLanguagePair("English to Japanese");
    EXPECT_FALSE(window->IsRunning());
    window->OnEnter();
    EXPECT_TRUE(window->IsRunning());
    EXPECT_TRUE(translated());
}

TEST_F(TypingWindowTest, TheJobHandsOutItsSourceInPiecesAndShowsProgress) {
    // The job is reference counted and made directly, without starting a translation, so the calls
    // an engine would make on it can be made here one at a time.
    ComPtr<MainWindow::MyComboSourceSinkProgressGuy> job =
        MakeComObject<MainWindow::MyComboSourceSinkProgressGuy>(window.get(),
                                                                std::u16string(130000, u'a'));
    std::vector<size_t> pieces;
    // An empty piece marks the end of the source, with S_OK and not an error code. 130000
    // characters come out as 64000 + 64000 + 2000 and then 0.
    for (;;) {
        ComBstr piece;
        ASSERT_EQ(job->ReadCharacters(piece.put()), S_OK);
        pieces.push_back(piece.length());
        if (piece.length() == 0)
            break;
    }
    EXPECT_EQ(pieces, (std::vector<size_t>{64000, 64000, 2000, 0}));
    // A null target is refused with an error and not written through.
    EXPECT_EQ(job->ReadCharacters(nullptr), STG_E_INVALIDPOINTER);
    FLOAT frequency = 0;
    EXPECT_EQ(job->NotificationFrequency(&frequency), S_OK);
    EXPECT_FLOAT_EQ(frequency, 0.1f);

    ComPtr<MainWindow::MyComboSourceSinkProgressGuy> half =
        MakeComObject<MainWindow::MyComboSourceSinkProgressGuy>(window.get(),
                                                                std::u16string(3000, u'a'));
    // Progress is counted against the source's length in characters, without doubling for UTF-16:
    // 1500 of 3000 is 50%.
    half->NoteBytesProcessed(1500);
    EXPECT_EQ(window->windowTitle(), QString("[50%] ") + kKeyraDisplayName);
    // Finishing takes the prefix away, even though the last count was only half.
    half->Done(1);
    EXPECT_EQ(window->windowTitle(), QString(kKeyraDisplayName));
    // Detached, the job's calls change nothing.
    half->DetachWindow();
    // 3000 of 3000 would show [100%] if the job still reached the window. The write below returns
    // S_OK all the same, so a late engine call ends quietly and does not look like a failure.
    half->NoteBytesProcessed(3000);
    EXPECT_EQ(half->WriteCharacters(ComBstr(u"late").get()), S_OK);
    EXPECT_EQ(window->windowTitle(), QString(kKeyraDisplayName));
}

TEST_F(TypingWindowTest, SentencesKeepTheirLineEndsAndOnlyRecordsInsideThem) {
    window->SetSourceText(u"One.\nTwo.");
    // Consumed counts are in the source with CR LF line ends: "One." is 4 and the line end 2, so 6
    // covers the first sentence with its end.
    window->AppendTranslation({}, 6, u"一。\r\n");
    // The largest count, -1 as unsigned, takes all that is left of the source, here "Two.".
    window->AppendTranslation({}, uint32_t(-1), u"二。");
    ASSERT_EQ(window->GetResults().size(), 2u);
    EXPECT_EQ(window->GetResults()[0].source, u"One.\r\n");
    EXPECT_EQ(window->GetResults()[0].translation, u"一。\r\n");
    EXPECT_EQ(window->GetResults()[1].source, u"Two.");
    // The shown translation has plain LF line ends, while the records above keep CR LF.
    EXPECT_EQ(window->GetTranslatedText(), u"一。\n二。");
    // A sentence that consumed nothing ends the records for the job.
    window->AppendTranslation({}, 0, u"三。");
    window->AppendTranslation({}, 3, u"四。");
    // Without a usable count there is no telling which source text belongs to a translation, so
    // records stop at two. The translated text itself goes on growing.
    EXPECT_EQ(window->GetResults().size(), 2u);
    EXPECT_EQ(window->GetTranslatedText(), u"一。\n二。三。四。");
}

TEST_F(TypingWindowTest, AHotKeyHeldByAnotherProgramIsReported) {
    // The fixture's window holds the hot key already and has to give it up before another program
    // can take it.
    window.reset();
    desktop->TakeHotKey(MOD_CONTROL | MOD_ALT, 'T');
    window = std::make_unique<MainWindow>(nullptr);
    ASSERT_TRUE(window->CreateFrameWindow(nullptr));
    EXPECT_FALSE(window->IsHotKeyRegistered());
    // The message is shown from the event loop and not inside CreateFrameWindow, so the test has
    // to let events run.
    RunEventsUntil([&] { return !dialogs.Seen().empty(); }, 2000);
    EXPECT_EQ(dialogs.Seen().size(), 1u);

    // The key the preferences name, once free, works.
    window->Prefs().SetLong("HotKey", 0x0651); // Ctrl+Alt+Q
    // Registering anew is enough; the window need not be created again.
    EXPECT_TRUE(window->RegisterPopupHotKey());
    desktop->PressHotKey(MOD_CONTROL | MOD_ALT, 'Q');
    EXPECT_TRUE(window->isVisible());
}

// The pop-up menu that `open` shows (now or once its events have run),
// given to `look` and closed at once; false when none shows.
bool lookAtMenuShownBy(MainWindow& window, const std::function<void()>& open,
                       const std::function<void(QMenu&)>& look) {
    // Two flags because the search can end without a menu: one says that the looking is over and
    // ends the wait, the other that a menu was found and is the result.
    bool seen = false;
    bool shown = false;
    int looks = 0;
    // Looked for from a timer, so that it is found inside the menu's own loop.
    std::function<void()> find = [&] {
        // Null both when no popup is active and when the active one is not a menu; either way the
        // search goes on, for 500 looks about 10 ms apart.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu && ++looks < 500) {
            // The timer is tied to the window, and the lambda refers to itself and to locals of
            // the function. They stay alive because the function waits below until the last look
            // is over.
            QTimer::singleShot(10, &window, find);
            return;
        }
        if (menu) {
            shown = true;
            look(*menu);
            // Closing ends the menu's own loop, which lets a blocking open return.
            menu->close();
        }
        seen = true;
    };
    // Queued before the menu is opened: if open runs the menu's loop, nothing after it executes
    // until the menu closes, and nobody would close it.
    QTimer::singleShot(0, &window, find);
    open();
    // Needed for menus that open from a queued event, where open returns before anything shows.
    RunEventsUntil([&] { return seen; }, 10000);
    return shown;
}

// The texts of the pop-up menu that `open` shows, "-" for separators and
// " [x]" after checked items.
std::vector<QString> menuShownBy(MainWindow& window, const std::function<void()>& open) {
    std::vector<QString> items;
    // The texts are copied while the menu still exists. The result is ignored: no menu simply
    // gives an empty list.
    lookAtMenuShownBy(window, open, [&](QMenu& menu) {
        for (QAction* item : menu.actions())
            items.push_back(item->isSeparator()
                                ? QStringLiteral("-")
                                : item->text() +
                                      (item->isChecked() ? QStringLiteral(" [x]") : QString()));
    });
    return items;
}

TEST_F(TypingWindowTest, TheIconBarHoldsThePinAndTheChooserLeftOfThePane) {
    window->show();
    IconBar* bar = window->GetIconBar();
    ASSERT_NE(bar, nullptr);
    PushPinIcon* pin = bar->GetPushPin();
    // The positions that follow are built from this size: the pin starts at 2 and is 20 wide, the
    // chooser starts 2 further at 24, and 24 + 28 + 2 gives the bar's width of 54, where the pane
    // begins.
    ASSERT_EQ(pin->GetBitmapSize(), QSize(20, 18));
    EXPECT_EQ(pin->geometry(), QRect(2, 0, 20, 18));
    EXPECT_EQ(bar->GetEngineChooser()->geometry(), QRect(24, 0, 28, 16));
    EXPECT_EQ(bar->geometry().width(), 54);
    EXPECT_EQ(window->GetEditView()->geometry().left(), 54);
    // QRect's right() is left + width - 1, so the pane reaching the view's edge ends at the width
    // less one.
    EXPECT_EQ(window->GetEditView()->geometry().right(), window->GetView()->width() - 1);
    EXPECT_TRUE(pin->isVisible());
    EXPECT_TRUE(bar->GetEngineChooser()->isVisible());
    EXPECT_FALSE(bar->GetMenuIcon()->isVisible());
    EXPECT_EQ(bar->GetEngineChooser()->toolTip(), "Choose Translation Engine (Ctrl+E)");
    EXPECT_EQ(pin->toolTip(), "Keep Visible (Ctrl+P)");
}

TEST_F(TypingWindowTest, ThePinTogglesLeavesTheFocusAndWritesOnlyChanges) {
    window->Select();
    // Qt reports a focus widget only for the active window, so the window is made active before
    // the focus is set and checked.
    QApplication::setActiveWindow(window.get());
    window->GetEditView()->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), window->GetEditView());
    PushPinIcon* pin = window->GetIconBar()->GetPushPin();
    ASSERT_FALSE(pin->IsPinned());
    QTest::mouseClick(pin, Qt::LeftButton);
    EXPECT_TRUE(window->IsPinned());
    // The default of -1 tells a missing value apart from a stored 0.
    EXPECT_EQ(window->Prefs().GetLongOr("WindowPinned", -1), 1);
    EXPECT_EQ(QApplication::focusWidget(), window->GetEditView()) << "the pane keeps the focus";

    // Released: the place is kept; released again: nothing is written.
    QTest::mouseClick(pin, Qt::RightButton);
    EXPECT_FALSE(window->IsPinned());
    EXPECT_EQ(window->Prefs().GetLongOr("WindowPinned", -1), 0);
    EXPECT_EQ(window->Prefs().GetLongOr("MainWindowLeft", -1), window->frameGeometry().left());
    EXPECT_EQ(window->Prefs().GetLongOr("MainWindowWidth", -1), window->frameGeometry().width());
    // Deleted on purpose as a marker: if releasing an already released pin stored the place again,
    // the value would come back.
    window->Prefs().DeleteValue("MainWindowTop");
    pin->SetPinned(false);
    EXPECT_EQ(window->Prefs().GetLongOr("MainWindowTop", -1), -1);
}

TEST_F(TypingWindowTest, MenusInEveryLanguageAndTheHotKeyItemReadsTheKeysDefault) {
    window->show();
    // Asks for the label through the router, as a menu would on opening: a bare item that carries
    // just the command id gets its text filled in.
    auto hideLabel = [&] {
        QAction item;
        SetCommandId(&item, MainWindow::ID_HIDE);
        window->Router().UpdateCommandUI(item);
        return item.text();
    };
    struct Case {
        LONG language;
        // Labels of the edit menu: cut and copy.
        std::vector<QString> edit;
        std::vector<QString> tray;
        // The hide item's, with Esc named while the window holds no text.
        QString hide;
    };
    // The edit labels are looked up one by one, as the other items depend on state, while the tray
    // menu has to match in full and in order. The fixture stores no UseHotKey, so the "Edit" label
    // of the first item shows that the key counts as switched on by default.
    for (const Case& c : std::vector<Case>{
             {kUILanguageEnglish,
              {"Cu&t\tCtrl+X", "&Copy\tCtrl+C"},
              {"Edit Hot &Key...", "Dravo Multilingual &Font Options...", "-", "&Help\tF1",
               "A&bout Dravo Multilingual Keyra", "-", "&Disable Varnel Keyra"},
              "H&ide"},
             {kUILanguageJapanese,
              {"切り取り(&T)\tCtrl+X", "コピー(&C)\tCtrl+C"},
              {"ホットキー変更(&K)...", "共通環境設定(&F)...", "-", "常駐する(&D)", "-",
               "ヘルプ(&H)\tF1", "バージョン情報(&A)", "-", "閉じる(&C)"},
              "非表示(&I)"},
             {2,
              {"Cort&ar\tCtrl+X", "&Copiar\tCtrl+C"},
              {"Editar tecla de &acceso rápido...",
               "Opciones &compartidas de Dravo Multilingual...", "-", "&Ayuda\tF1",
               "Ac&erca de Dravo Multilingual Keyra", "-", "&Desactivar Dravo Multilingual Keyra"},
              "&Ocultar"},
         }) {
        UILanguageScope language(c.language);
        // Selected text: cutting is offered.
        window->SetSourceText(u"The cat sat.");
        // Selects all the text; cut and copy are offered for a selection.
        window->Router().SendCommand(57642);
        const std::vector<QString> edit =
            menuShownBy(*window, [&] { window->Router().SendCommand(MainWindow::ID_EDIT_MENU); });
        for (const QString& label : c.edit)
            EXPECT_NE(std::find(edit.begin(), edit.end(), label), edit.end())
                << c.language << " " << label.toStdString();
        EXPECT_EQ(menuShownBy(*window, [&] { window->ShowTrayMenu(); }), c.tray) << c.language;
        // While there is text, Esc clears it first, so the label does not name Esc. Once the pane
        // is empty, Esc does hide the window and the label says so.
        EXPECT_EQ(hideLabel(), c.hide) << c.language;
        window->Clear();
        EXPECT_EQ(hideLabel(), c.hide + "\tESC") << c.language;
    }

    // With the hot key switched off the item offers to add one.
    UILanguageScope english(kUILanguageEnglish);
    window->Prefs().SetLong("UseHotKey", 0);
    // front() needs a menu with items; the first one changes from "Edit" to "Add" as soon as the
    // preference is 0, without a new window.
    EXPECT_EQ(menuShownBy(*window, [&] { window->ShowTrayMenu(); }).front(), "Add Hot &Key...");
}

// A right click in the pane opens the edit menu at the pointer, the menu
// key at the window's client area; each offers only what applies to the
// pane's text, selection, undo history and clipboard, and nothing shows
// when nothing applies.
TEST_F(TypingWindowTest, TheEditMenuOffersWhatAppliesWhereItIsAskedFor) {
    UILanguageScope english(kUILanguageEnglish);
    window->Select();
    MainWindowEditView* pane = window->GetEditView();
    // A screen position. The keyboard case carries it too, yet its menu must open at the window's
    // corner, which shows that the reason decides and not the position.
    const QPoint clicked = pane->mapToGlobal(QPoint(30, 5));
    struct Case {
        const char* name;
        std::u16string typed;
        // The selection's start and end.
        std::pair<size_t, size_t> selection;
        QString clipboard;
        QContextMenuEvent::Reason reason;
        // Command ids, 0 for a separator.
        std::vector<UINT> items;
    };
    // The standard MFC edit command ids, which lie together from 0xE120 (57632) on.
    constexpr UINT kUndo = 57643, kCut = 57635, kCopy = 57634, kPaste = 57637, kClear = 57632,
                   kSelectAll = 57642;
    // With nothing selected, cut, copy and clear are missing; with an empty clipboard, paste is
    // missing. Characters 4 to 7 are "cat", and 0 to 12 is the whole text, where selecting all has
    // nothing left to do and goes together with its separator.
    for (const Case& c : std::vector<Case>{
             {"an empty pane, text to paste",
              u"",
              {0, 0},
              "words",
              QContextMenuEvent::Mouse,
              {kPaste}},
             {"typed text",
              u"The cat sat.",
              {12, 12},
              "",
              QContextMenuEvent::Mouse,
              {kUndo, 0, kSelectAll}},
             {"a word selected, text to paste",
              u"The cat sat.",
              {4, 7},
              "words",
              QContextMenuEvent::Mouse,
              {kUndo, 0, kCut, kCopy, kPaste, kClear, 0, kSelectAll}},
             {"all selected, by the menu key",
              u"The cat sat.",
              {0, 12},
              "",
              QContextMenuEvent::Keyboard,
              {kUndo, 0, kCut, kCopy, kClear}},
             {"an empty pane", u"", {0, 0}, "", QContextMenuEvent::Mouse, {}},
         }) {
        SCOPED_TRACE(c.name);
        window->Clear();
        // Drops what the earlier case left to undo; otherwise the empty pane cases would offer
        // Undo.
        pane->GetUndoHandler().Commit();
        if (c.clipboard.isEmpty())
            QApplication::clipboard()->clear();
        else
            QApplication::clipboard()->setText(c.clipboard);
        if (!c.typed.empty())
            type(c.typed);
        // Set after typing, since inserting text moves the caret.
        pane->SetSelection(c.selection.first, c.selection.second);
        std::vector<UINT> items;
        QPoint place;
        const bool shown = lookAtMenuShownBy(
            *window,
            [&] {
                // A click reaches the pane's viewport, the menu key the pane.
                QWidget* receiver = c.reason == QContextMenuEvent::Mouse ? pane->viewport() : pane;
                // The event carries the point twice, relative to the receiver and on the screen.
                // The first is worked out for the receiver, as the viewport and the pane may not
                // share an origin.
                QContextMenuEvent event(c.reason, receiver->mapFromGlobal(clicked), clicked);
                QApplication::sendEvent(receiver, &event);
            },
            [&](QMenu& menu) {
                place = menu.pos();
                for (QAction* item : menu.actions())
                    items.push_back(GetCommandId(item));
            });
        EXPECT_EQ(items, c.items);
        EXPECT_EQ(shown, !c.items.empty());
        // With no menu there is no position to compare; the point would still be at its default.
        if (shown) {
            EXPECT_EQ(place, c.reason == QContextMenuEvent::Mouse
                                 ? clicked
                                 : window->mapToGlobal(QPoint(0, 0)));
        }
    }
    // The clipboard belongs to the application and would reach the tests that follow.
    QApplication::clipboard()->clear();
}

TEST_F(TypingWindowTest, PairCommandsAndCtrlEReachTheChooser) {
    window->show();
    MyEngineChooserButton* chooser = window->GetIconBar()->GetEngineChooser();
    const std::vector<std::string> pairs = chooser->GetPairList();
    const auto japaneseToEnglish = std::find(pairs.begin(), pairs.end(), "Japanese to English");
    // Has to hold before the subtraction below, as the end iterator would give a command beyond
    // the list's last pair.
    ASSERT_NE(japaneseToEnglish, pairs.end());
    // Pair commands are numbered in the list's order, so a pair's index added to the first id
    // gives its command.
    const UINT command =
        EngineChooser_::kFirstPairCommand + UINT(japaneseToEnglish - pairs.begin());
    window->Router().SendCommand(command);
    EXPECT_EQ(window->GetCurrentLanguagePair(), "Japanese to English");
    EXPECT_EQ(chooser->GetCurrentPair(), "Japanese to English") << "the button follows";
    // The same pair again changes nothing.
    window->Router().SendCommand(command);
    EXPECT_EQ(window->GetCurrentLanguagePair(), "Japanese to English");

    // The next translation is the new pair's, and so after the next change.
    auto translationOf = [&](const std::u16string& text) {
        // Clearing first also drops the finished state of the previous round, in which Enter would
        // paste and not translate.
        window->Clear();
        type(text);
        window->OnEnter();
        return translated() ? window->GetTranslatedText() : std::u16string(u"(none)");
    };
    // 犬 is "dog": it must be missing while the target language is English and present after the
    // change back to Japanese.
    EXPECT_EQ(translationOf(u"The dog runs.").find(u"犬"), std::u16string::npos);
    const auto englishToJapanese = std::find(pairs.begin(), pairs.end(), "English to Japanese");
    ASSERT_NE(englishToJapanese, pairs.end());
    window->Router().SendCommand(EngineChooser_::kFirstPairCommand +
                                 UINT(englishToJapanese - pairs.begin()));
    EXPECT_NE(translationOf(u"The dog runs.").find(u"犬"), std::u16string::npos);

    // Ctrl+E opens the chooser's menu with the options item last.
    const std::vector<QString> items =
        menuShownBy(*window, [&] { window->Router().SendCommand(MainWindow::ID_CHOOSE_ENGINE); });
    // At least one pair beside the options item, which also makes back() valid.
    ASSERT_GE(items.size(), 2u);
    EXPECT_EQ(items.back(), MyEngineChooserButton::OptionsItemText());
    // Hidden, the chooser does not open.
    window->hide();
    window->Router().SendCommand(MainWindow::ID_CHOOSE_ENGINE);
    // Gives a menu that opens from a queued event time to appear, so the check after it means
    // something.
    RunEventsUntil([] { return QApplication::activePopupWidget() != nullptr; }, 200);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

// Stored places no window can have give the default place, fitted to the
// screen: at creation (pinned) and when the tray shows the window again.
TEST_F(TypingWindowTest, DamagedStoredPlacesOpenTheWindowOnTheScreen) {
    const QRect work = window->screen()->availableGeometry();
    struct Case {
        const char* name;
        LONG top;
        LONG left;
        LONG width;
    };
    // The widest width overflows a 32-bit sum when 100 is added to it, and 0x80000000 is the
    // smallest LONG, so the fitting has to cope with values at both ends of the range.
    for (const Case& c : {Case{"the widest width", 120, 100, 0x7fffffff},
                          Case{"the farthest edges", 0x7fffffff, LONG(0x80000000), 200}}) {
        SCOPED_TRACE(c.name);
        // The old window goes before the values are written, so the next creation is what meets
        // them. Pinned, the new window opens at the stored place straight away.
        window.reset();
        VOVUrezoPrefFile prefs;
        prefs.SetLong("WindowPinned", 1);
        prefs.SetLong("MainWindowTop", c.top);
        prefs.SetLong("MainWindowLeft", c.left);
        prefs.SetLong("MainWindowWidth", c.width);
        window = std::make_unique<MainWindow>(nullptr);
        ASSERT_TRUE(window->CreateFrameWindow(nullptr));
        EXPECT_TRUE(work.contains(window->frameGeometry().topLeft()));

        prefs.SetLong("WindowPinned", 0);
        // Releasing the pin stores the window's present, good place over the damaged one, which is
        // why the three values are written again after it.
        window->SetPinned(false);
        prefs.SetLong("MainWindowTop", c.top);
        prefs.SetLong("MainWindowLeft", c.left);
        prefs.SetLong("MainWindowWidth", c.width);
        window->OnTrayNotify(kTrayLeftButtonDown);
        EXPECT_TRUE(work.contains(window->frameGeometry().topLeft()));
        // The corner alone is not enough: a width from the damaged value could still run off the
        // screen.
        EXPECT_LE(window->frameGeometry().width(), work.width());
    }
}

TEST_F(TypingWindowTest, TrayClicksShowTheWindowAndResidentTogglesTheLogOnEntry) {
    TempDir config("typing-config");
    // The log-on entry is a file under the configuration directory, so this keeps the test away
    // from the user's real one.
    setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    // Hidden, unpinned, no saved place: a left click centres and shows it.
    ASSERT_FALSE(window->isVisible());
    // Without a stored top there is no saved place, and the window is centred. The check below
    // allows 2 pixels for rounding when sizes are halved.
    window->Prefs().DeleteValue("MainWindowTop");
    window->OnTrayNotify(kTrayLeftButtonDown);
    EXPECT_TRUE(window->isVisible());
    const QRect work = window->screen()->availableGeometry();
    EXPECT_LE(std::abs(window->frameGeometry().center().x() - work.center().x()), 2);

    // A saved place is where a right click shows it, with the menu.
    window->hide();
    window->Prefs().SetLong("MainWindowTop", 120);
    window->Prefs().SetLong("MainWindowLeft", 130);
    window->Prefs().SetLong("MainWindowWidth", 200);
    const std::vector<QString> menu =
        menuShownBy(*window, [&] { window->OnTrayNotify(kTrayRightButtonDown); });
    EXPECT_TRUE(window->isVisible());
    // The point is given as x then y, so the stored left of 130 comes first and the top of 120
    // second.
    EXPECT_EQ(window->frameGeometry().topLeft(), QPoint(130, 120));
    EXPECT_FALSE(menu.empty()) << "the menu opens";

    // While the settings sheet is open the icon does nothing.
    window->hide();
    window->SetDialogOpen(true);
    window->OnTrayNotify(kTrayLeftButtonDown);
    EXPECT_FALSE(window->isVisible());
    window->SetDialogOpen(false);

    // Twice toggled, as it was; the menu's check follows.
    UILanguageScope japanese(kUILanguageJapanese);
    for (bool resident : {true, false}) {
        window->Router().SendCommand(MainWindow::ID_RESIDENT);
        EXPECT_EQ(window->IsResident(), resident);
        // Looks the entry up on its own, so the window's idea of being resident is compared with
        // what is really stored.
        EXPECT_EQ(RunEntryExists("QnKeyra"), resident);
        const std::vector<QString> items = menuShownBy(*window, [&] { window->ShowTrayMenu(); });
        const QString item = resident ? "常駐する(&D) [x]" : "常駐する(&D)";
        EXPECT_NE(std::find(items.begin(), items.end(), item), items.end()) << resident;
    }
    // The directory belongs to this test, and later tests must not look there.
    unsetenv("XDG_CONFIG_HOME");
}

TEST_F(TypingWindowTest, ClosingResidentHidesAndOtherwiseCancelsTheJob) {
    window->OnHotKey();
    type(u"The cat sat.");
    window->OnEnter();
    ASSERT_TRUE(window->IsRunning());
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->IsRunning()) << "the job is cancelled";

    // The resident way of closing: shown again by the hot key, the window has to hide on close
    // just the same, with no job under way.
    window->Prefs().SetLong("Resident", 1);
    window->OnHotKey();
    window->close();
    EXPECT_FALSE(window->isVisible());
}

// A client holds the program's object while the user shows the window by
// its hot key and closes it, twice: the window's hold on the object is
// given back once per hold taken, so the client's reference stays good.
TEST_F(TypingWindowTest, AnAutomationClientKeepsItsObjectAcrossShowsAndCloses) {
    // The program object makes its own main window, which MainWindow::Get() then returns, so the
    // fixture's window has to make room.
    window.reset();
    ComPtr<VOVUrezoApplication> client = MakeComObject<VOVUrezoApplication>(true);
    MainWindow* main = MainWindow::Get();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(main->CreateFrameWindow(nullptr));
    // AddRef returns the new count, so less one it is the count before the call; the Release after
    // it restores that. The same probe is used after each close.
    const ULONG held = client->AddRef() - 1;
    client->Release();
    // Two rounds, because a hold given back once too often might not show until the next show and
    // close.
    for (int cycle = 0; cycle < 2; ++cycle) {
        desktop->PressHotKey(MOD_CONTROL | MOD_ALT, 'T');
        ASSERT_TRUE(main->isVisible()) << cycle;
        main->close();
        ASSERT_FALSE(main->isVisible()) << cycle;
        const ULONG now = client->AddRef() - 1;
        client->Release();
        EXPECT_EQ(now, held) << "cycle " << cycle;
        BSTR text = nullptr;
        // A call through the client's reference shows that the object still works, not just that
        // its count is right. The string is the caller's to free, and SysFreeString accepts null.
        EXPECT_EQ(client->get_SourceText(&text), S_OK);
        SysFreeString(text);
    }
    // A second close without a show gives back nothing.
    main->close();
    const ULONG after = client->AddRef() - 1;
    client->Release();
    EXPECT_EQ(after, held);
    client = nullptr;
    // Dropping the last client reference lets the window go by way of the event loop. The wait has
    // it gone before TearDown takes the desktop away, and the raw pointer to it must not be used
    // after this.
    RunEventsUntil([] { return MainWindow::Get() == nullptr; }, 2000);
}

} // namespace
