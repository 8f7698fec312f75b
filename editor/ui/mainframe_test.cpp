// The editor's main window with its document windows, as the program makes
// them: placement and bar state kept in the preference file, the Window
// menu's commands, the status panes and the engine chooser, the menus'
// language wrappers, and a picture of it.

#include "editor/document/sentencedatabase.h"
#include "editor/document/sentencedatabase_testing.h"
#include "editor/document/textedittime.h"
#include "editor/document/translatorassistantdoc.h"
#include "editor/document/translatorassistantpreffile.h"
#include "editor/document/workerstesting.h"
#include "editor/ui/cmytoolbar.h"
#include "editor/ui/documentplaceholderview.h"
#include "editor/ui/editorcommandids.h"
#include "editor/ui/editorresources.h"
#include "editor/ui/mainframe.h"
#include "editor/ui/mydoctemplate.h"
#include "editor/ui/opendocumentlookup.h"
#include "editor/ui/sentencepropertieswindow.h"
#include "editor/ui/statusbar.h"
#include "editor/ui/tadocview_sidebyside.h"
#include "editor/ui/teview.h"
#include "editor/ui/translatorassistantview.h"
#include "editor/ui/vrtadocmanager.h"
#include "engine/enginechooserbutton.h"
#include "engine/enginechoosermenu.h"
#include "framework/apptesting.h"
#include "framework/unicodemenu.h"
#include "platform/engine/standin/standintesting.h"
#include "platform/led/chunkedarraytextstore.h"
#include "platform/registry/registry.h"
#include "platform/testing/dialogdriver.h"
#include "platform/testing/tempdir.h"
#include "platform/ui/commands.h"
#include "platform/ui/dialogcontrols.h"
#include "platform/ui/doctemplate.h"
#include "platform/ui/mdichildwnd.h"
#include "platform/ui/qtext.h"
#include "platform/ui/viewprinting.h"
#include "platform/win/tickcount.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPrinter>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// The work area as the frame fits itself into it.
QRect workArea() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// Makes the protected popup handler callable, so that a test can run it on a menu without opening
// one.
class TestFrame : public MainFrame {
public:
    using MainFrame::OnInitMenuPopup;
};

class MainFrameTest : public testing::Test {
protected:
    static void SetUpTestSuite() { RegisterEditorResources(); }

    void SetUp() override {
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        // Emptied before the frame is made, so that the placement and bars start from their
        // defaults and not from what an earlier run left.
        RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Varnel");
        server = std::make_unique<ScopedStandInServer>();
        manager = std::make_unique<VrTADocManager>();
        // The template is built from makeView as it stands now, so a derived fixture has to set
        // its own before it calls this SetUp.
        manager->AddDocTemplate(std::make_unique<TranslatorAssistantApp::MyDocTemplate>(makeView));
        OpenFrame();
    }

    void TearDown() override {
        // The order is the reverse of SetUp: the frame and the documents go first, then the
        // manager, then the server, and COM is closed last. The preferences are removed after
        // CloseFrame, which still writes to them.
        CloseFrame();
        manager.reset();
        server.reset();
        RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Varnel");
        CoUninitialize();
    }

    // Unshown, as the program leaves it while it opens the files named on
    // its command line.
    void OpenFrame(bool shown = true) {
        frame = new TestFrame;
        ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
        // MainFrame::Get looks the frame up through the application, so functions such as the
        // static UpdateEngineChooserPane would find nothing without this registration.
        App().SetMainWindow(frame);
        SetEditorWindows(frame);
        if (shown)
            frame->show();
    }

    // Closes every document, then the window, keeping its placement as
    // closing does.
    void CloseFrame() {
        // TearDown calls this too, possibly after a failed start; with no frame there is nothing
        // to close.
        if (!frame)
            return;
        manager->CloseAllDocuments();
        // Windows closed with their documents are deleted by deferred deletion, which normally
        // waits for the event loop. Sending those events here carries it out before the frame
        // itself goes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Deleting the frame does not pass through OnClose, so the state that a normal close would
        // write is saved by hand.
        frame->SaveWindowState();
        // The places that refer to the frame are cleared before it is deleted, so none of them is
        // left pointing at a window that is gone.
        SetEditorWindows(nullptr);
        SentencePropertiesWindow::Destroy();
        App().SetMainWindow(nullptr);
        delete frame;
        frame = nullptr;
    }

    // Returns the active document, relying on a new document's window taking the activation. The
    // count shows that exactly one was added.
    TranslatorAssistantDoc* NewDocument() {
        const size_t before = TranslatorAssistantDoc::AllDocuments().size();
        manager->OnFileNew();
        EXPECT_EQ(TranslatorAssistantDoc::AllDocuments().size(), before + 1);
        return frame->GetActiveEditorDocument();
    }

    // Runs the update handler of `id` as a menu item would.
    bool enabled(UINT id) {
        // Where no handler has set a state, enabled() holds no value and the command counts as
        // disabled.
        CmdUI ui(id);
        frame->OnCmdMsg(id, CommandCode::Update, &ui);
        return ui.enabled().value_or(false);
    }

    // Makes the view of a new document. The placeholder keeps the tests of the frame itself apart
    // from the real text panes; MainFrameDocumentTest puts the real view here.
    std::function<View*()> makeView = [] { return new DocumentPlaceholderView; };
    std::unique_ptr<ScopedStandInServer> server;
    std::unique_ptr<VrTADocManager> manager;
    TestFrame* frame = nullptr;
};

TEST_F(MainFrameTest, PlacementComesFromThePreferencesFittedToTheWorkArea) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, LONG>> stored;
        // Expected, relative to the work area's top left; -1: the work area's
        // extent, 0: a first start's.
        QRect expected;
    };
    const QRect area = workArea();
    const int areaWidth = area.width();
    const int areaHeight = area.height();
    // A first start's width depends on the menu bar in the present font, so the size is measured
    // here instead of being written down. The damaged cases below expect it back.
    CloseFrame();
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Varnel");
    OpenFrame();
    const QSize firstStart = frame->size();
    // Positions are relative to the work area, so the cases do not depend on where it starts. Off
    // the right edge, a left of areaWidth + 100 with a width of 400 moves to areaWidth - 400,
    // where the right edges meet. A window 500 too wide is cut to the area's width and starts at
    // 0. A width of 0x7fffffff or a height of -300 is not cut but replaced by a first start's
    // extent.
    const Case cases[] = {
        {"stored",
         {{"MainWindowLeft", area.left() + 30},
          {"MainWindowTop", area.top() + 20},
          {"MainWindowWidth", 400},
          {"MainWindowHeight", 300}},
         QRect(30, 20, 400, 300)},
        {"wider than the screen",
         {{"MainWindowLeft", area.left() + 10},
          {"MainWindowTop", area.top()},
          {"MainWindowWidth", areaWidth + 500},
          {"MainWindowHeight", 300}},
         QRect(0, 0, -1, 300)},
        {"off the right edge",
         {{"MainWindowLeft", area.left() + areaWidth + 100},
          {"MainWindowTop", area.top() + 10},
          {"MainWindowWidth", 400},
          {"MainWindowHeight", 300}},
         QRect(areaWidth - 400, 10, 400, 300)},
        {"damaged: the widest width",
         {{"MainWindowLeft", area.left() + 10},
          {"MainWindowTop", area.top() + 10},
          {"MainWindowWidth", 0x7fffffff},
          {"MainWindowHeight", 300}},
         QRect(10, 10, 0, 300)},
        {"damaged: the farthest edges and no height",
         {{"MainWindowLeft", 0x7fffffff},
          {"MainWindowTop", LONG(0x80000001)},
          {"MainWindowWidth", 400},
          {"MainWindowHeight", -300}},
         QRect(0, 0, 400, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CloseFrame();
        // CloseFrame has just written the old frame's placement. The tree is emptied after it, so
        // that the new frame finds this case's values alone.
        RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Varnel");
        TranslatorAssistantPrefFile prefs;
        for (auto [name, value] : c.stored)
            prefs.SetLong(name, value);
        OpenFrame();
        QRect expected = c.expected;
        if (expected.width() < 0)
            expected.setWidth(areaWidth);
        if (expected.width() == 0)
            expected.setWidth(firstStart.width());
        if (expected.height() == 0)
            expected.setHeight(firstStart.height());
        expected.translate(area.topLeft());
        EXPECT_EQ(frame->pos(), expected.topLeft());
        EXPECT_EQ(frame->size(), expected.size());
        EXPECT_LE(frame->height(), areaHeight);
    }
}

// A first start shows every menu on the bar (none behind its extension
// button), with or without a document, in either language, in a window at
// the work area's top left corner that fits it.
TEST_F(MainFrameTest, AFirstStartShowsEveryMenu) {
    // A Qt menu bar puts the menus that do not fit behind an extension button of this object name,
    // so a hidden button means that all of them fit. Pending events are handled first to bring the
    // layout up to date. A button that is not found fails the check instead of passing it.
    const auto everyMenuShows = [this] {
        QCoreApplication::processEvents();
        const auto* more = frame->menuBar()->findChild<QToolButton*>("qt_menubar_ext_button");
        return more && !more->isVisible();
    };
    for (LONG language : {kUILanguageEnglish, kUILanguageJapanese}) {
        SCOPED_TRACE(language);
        // The scope must be in force before the frame is loaded, since LoadFrame and widestMenuBar
        // pick the menus by the UI language of that moment.
        UILanguageScope scope(language);
        CloseFrame();
        RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Varnel");
        // The documents' menus in the language too.
        manager = std::make_unique<VrTADocManager>();
        manager->AddDocTemplate(std::make_unique<TranslatorAssistantApp::MyDocTemplate>(makeView));
        OpenFrame();
        EXPECT_EQ(frame->pos(), workArea().topLeft());
        // The menus widen a first start's window but leave its height at the default of 400.
        EXPECT_EQ(frame->height(), MainFrame::kDefaultHeight);
        EXPECT_LE(frame->width(), workArea().width());
        EXPECT_TRUE(everyMenuShows()) << "without a document";
        ASSERT_NE(NewDocument(), nullptr);
        EXPECT_TRUE(everyMenuShows()) << "with a document";
    }
}

// Closes once normally with placement, buttons, labels and visibility all changed, then once
// minimised after a move by 10 pixels. The second restart must bring back the placement of the
// first close, because SaveWindowState leaves the stored placement alone while the window is
// minimised.
TEST_F(MainFrameTest, ClosingKeepsPlacementAndBarsUnlessMinimised) {
    const QRect area = workArea();
    const QRect placed(area.left() + 40, area.top() + 30, 450, 320);
    frame->move(placed.topLeft());
    frame->resize(placed.size());
    const std::vector<UINT> buttons = {ID_FILE_NEW, 0, ID_FILE_SAVE, ID_TRANSLATE_ALL};
    frame->GetToolBar()->SetButtonCommands(buttons);
    frame->GetToolBar()->SetShowText(true);
    frame->GetToolBar()->hide();
    CloseFrame();
    OpenFrame();
    EXPECT_EQ(QRect(frame->pos(), frame->size()), placed);
    EXPECT_EQ(frame->GetToolBar()->GetButtonCommands(), buttons);
    EXPECT_TRUE(frame->GetToolBar()->GetShowText());
    // isHidden tells whether the bar itself was hidden, whatever the state of the window around
    // it.
    EXPECT_TRUE(frame->GetToolBar()->isHidden());

    // Closed while minimised: the last placement stays.
    frame->move(placed.topLeft() + QPoint(10, 10));
    frame->showMinimized();
    CloseFrame();
    OpenFrame();
    EXPECT_EQ(QRect(frame->pos(), frame->size()), placed);
}

// The bar starts without labels; showing them makes every button as wide as
// the widest label and as tall as a picture over a line of text, and hiding
// them gives 24 x 22 again. The labels are in the UI language.
TEST_F(MainFrameTest, ShowingLabelsSizesEveryButtonToTheLargestLabel) {
    for (LONG language : {kUILanguageEnglish, kUILanguageJapanese}) {
        SCOPED_TRACE(language);
        UILanguageScope scope(language);
        CloseFrame();
        OpenFrame();
        CMyToolBar* bar = frame->GetToolBar();
        // The labels are measured in the font the bar draws them with. Measuring in the window's
        // font could give a widest label that differs from the bar's own.
        const QFontMetrics metrics(bar->GetLabelFont());
        int widest = 0;
        QStringList labels;
        for (int index = 0; index < bar->actions().size(); ++index) {
            const QString label = QStringFromAnsi(bar->GetButtonText(index));
            widest = std::max(widest, metrics.horizontalAdvance(label));
            if (!label.isEmpty())
                labels << label;
        }
        // The Japanese label has to be there in Japanese and absent in English. In English every
        // label must also be plain ASCII, so that one left in Japanese is noticed whichever button
        // it belongs to.
        EXPECT_EQ(labels.contains(QString::fromUtf8("検索文字列を入力")),
                  language == kUILanguageJapanese);
        if (language == kUILanguageEnglish) {
            EXPECT_TRUE(labels.contains("Find String"));
            for (const QString& label : labels)
                EXPECT_TRUE(std::all_of(label.begin(), label.end(), [](QChar c) {
                    return c.unicode() < 0x80;
                })) << label.toStdString();
        }
        // Off, on and off again: the last step shows that hiding the labels takes back the growth
        // that showing them caused, and does not merely leave the starting size untouched.
        for (bool show : {false, true, false}) {
            SCOPED_TRACE(show);
            bar->SetShowText(show);
            const QSize size = bar->GetButtonSize();
            if (show) {
                EXPECT_GT(size.width(), widest);
                EXPECT_GT(size.height(), metrics.height() + 15);
                QCoreApplication::processEvents();
                bar->grab().save(
                    QString(SCREENSHOT_DIR "/editor_toolbar_%1.png")
                        .arg(language == kUILanguageJapanese ? "japanese" : "english"));
            } else {
                EXPECT_EQ(size, CVeskToolBar2::kDefaultButtonSize);
            }
            for (QAction* action : bar->actions()) {
                // Separators have a width of their own. The widget of each other action must
                // really have the common size, not just be reported with it.
                if (!action->isSeparator()) {
                    EXPECT_EQ(bar->widgetForAction(action)->size(), size);
                }
            }
        }
    }
}

// Follows the Window menu's commands through none, one, three and again no documents. Next and
// Previous must be disabled for none and one, since updateWindowCycling asks for more than one
// window.
TEST_F(MainFrameTest, WindowCommandsFollowTheDocumentWindows) {
    EXPECT_FALSE(enabled(ID_WINDOW_NEXT));
    EXPECT_FALSE(enabled(ID_WINDOW_PREVIOUS));
    TranslatorAssistantDoc* first = NewDocument();
    ASSERT_NE(first, nullptr);
    // The first document window fills the main window.
    ASSERT_NE(frame->MDIGetActive(), nullptr);
    EXPECT_TRUE(frame->MDIGetActive()->GetMdiSubWindow()->isMaximized());
    EXPECT_FALSE(enabled(ID_WINDOW_NEXT));
    EXPECT_FALSE(enabled(ID_WINDOW_PREVIOUS));

    TranslatorAssistantDoc* second = NewDocument();
    TranslatorAssistantDoc* third = NewDocument();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(third, nullptr);
    EXPECT_TRUE(enabled(ID_WINDOW_NEXT));
    EXPECT_TRUE(enabled(ID_WINDOW_PREVIOUS));

    // Next goes to the next window of the list, Previous back again.
    QMdiArea* area = frame->GetMdiClient();
    // Creation order is independent of which window was used last, so order[0] is the first
    // document's window even though the third is active at this point.
    const QList<QMdiSubWindow*> order = area->subWindowList(QMdiArea::CreationOrder);
    ASSERT_EQ(order.size(), 3);
    area->setActiveSubWindow(order[0]);
    EXPECT_EQ(frame->GetActiveEditorDocument(), first);
    frame->OnCmdMsg(ID_WINDOW_NEXT, CommandCode::Execute, nullptr);
    EXPECT_EQ(frame->GetActiveEditorDocument(), second);
    frame->OnCmdMsg(ID_WINDOW_PREVIOUS, CommandCode::Execute, nullptr);
    EXPECT_EQ(frame->GetActiveEditorDocument(), first);

    // Close All closes every unmodified document.
    frame->OnCmdMsg(ID_WINDOW_CLOSE_ALL, CommandCode::Execute, nullptr);
    // The closed windows are removed by deferred deletion. It is carried out here so that the
    // checks below see the state after the close and not windows still waiting to go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(TranslatorAssistantDoc::AllDocuments().empty());
    EXPECT_FALSE(enabled(ID_WINDOW_NEXT));

    // The next first window fills the main window again.
    ASSERT_NE(NewDocument(), nullptr);
    EXPECT_TRUE(frame->MDIGetActive()->GetMdiSubWindow()->isMaximized());
}

// A document window restored from its maximised state, or cascaded, shows
// its panes, not only its title bar.
TEST_F(MainFrameTest, RestoredAndCascadedDocumentWindowsShowTheirPanes) {
    frame->resize(900, 600);
    // The first document comes before the main window shows, as at a start.
    frame->hide();
    ASSERT_NE(NewDocument(), nullptr);
    frame->show();
    QCoreApplication::processEvents();
    // Two more documents make three windows, enough for a cascade in which they overlap.
    for (int count = 0; count < 2; ++count)
        ASSERT_NE(NewDocument(), nullptr);
    // The viewport is the room the document windows really have, without the MDI area's frame.
    // Half of it in both directions is taken as the least that shows the panes; a window shrunk to
    // its title bar falls far below that.
    const QSize area = frame->findChild<QMdiArea*>()->viewport()->size();
    // Returning an AssertionResult lets a failure print the window's size beside the area's.
    auto shown = [&](QMdiSubWindow* window) {
        return testing::AssertionResult(window->width() >= area.width() / 2 &&
                                        window->height() >= area.height() / 2)
               << window->size().width() << "x" << window->size().height() << " in " << area.width()
               << "x" << area.height();
    };
    for (MDIChildWnd* window : frame->GetDocumentWindows()) {
        frame->MDIActivate(window);
        window->GetMdiSubWindow()->showNormal();
        EXPECT_TRUE(shown(window->GetMdiSubWindow())) << "restored";
    }
    frame->MDICascade();
    for (MDIChildWnd* window : frame->GetDocumentWindows())
        EXPECT_TRUE(shown(window->GetMdiSubWindow())) << "cascaded";
}

// What the user had active stays active when a file fails to open; closing
// the active window goes back to the one active before it, maximised when
// the closed one was (the others minimised or not).
TEST_F(MainFrameTest, TheActivationGoesBackWhereItWas) {
    TempDir folder;
    const std::string damaged = (folder / "damaged.twk").string();
    // The stream is a temporary, so the file is written and closed by the end of this statement,
    // before it is opened below.
    std::ofstream(damaged) << "not a workspace";
    TranslatorAssistantDoc* first = NewDocument();
    TranslatorAssistantDoc* second = NewDocument();
    TranslatorAssistantDoc* third = NewDocument();
    ASSERT_TRUE(first && second && third);
    // A document leads to its window through its first view, which is enough here as each has a
    // single window.
    auto windowOf = [](TranslatorAssistantDoc* document) {
        return document->GetViews().front()->GetParentFrame();
    };
    // The failed open is tried with each of the three documents active in turn. Returning to the
    // newest or to the first window would thus fail in at least one round.
    for (TranslatorAssistantDoc* active : {first, second, third}) {
        SCOPED_TRACE(testing::Message() << "failed open over document " << active);
        frame->MDIActivate(windowOf(active));
        DialogDriver driver;
        // The alert about the damaged file is modal. The answer has to be set before the open, or
        // the call would wait for a user; the count below shows that just one alert came.
        driver.Answer({IDOK});
        EXPECT_EQ(manager->OpenDocumentFile(damaged), nullptr);
        // Deferred deletions and pending events are handled before the checks, so that a window
        // left over from the failed open, or a late change of the activation, has had its effect.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        EXPECT_EQ(driver.Seen().size(), 1u);
        EXPECT_EQ(frame->GetActiveEditorDocument(), active);
        EXPECT_EQ(TranslatorAssistantDoc::AllDocuments().size(), 3u);
    }

    for (const bool othersMinimised : {false, true}) {
        SCOPED_TRACE(othersMinimised ? "others minimised" : "others restored");
        TranslatorAssistantDoc* before = NewDocument();
        TranslatorAssistantDoc* closed = NewDocument();
        ASSERT_TRUE(before && closed);
        if (othersMinimised) {
            for (TranslatorAssistantDoc* other : {first, second, third, before})
                windowOf(other)->GetMdiSubWindow()->showMinimized();
        }
        // These three activations set the history that the closings walk back: closing the third
        // document must return to the second, and closing that one to the first. They come after
        // the minimising, which could change the activation itself.
        frame->MDIActivate(windowOf(first));
        frame->MDIActivate(windowOf(before));
        frame->MDIActivate(windowOf(closed));
        windowOf(closed)->GetMdiSubWindow()->showMaximized();
        closed->OnCloseDocument();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        ASSERT_EQ(frame->GetActiveEditorDocument(), before);
        // The maximised state passes to the window that takes over, even where that window was
        // minimised a moment before.
        EXPECT_TRUE(windowOf(before)->GetMdiSubWindow()->isMaximized());
        EXPECT_FALSE(windowOf(before)->GetMdiSubWindow()->isMinimized());
        before->OnCloseDocument();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(frame->GetActiveEditorDocument(), first);
    }
}

// The Window menu lists nine windows, the active one among them, and offers
// the rest through "More Windows...", in the UI language.
TEST_F(MainFrameTest, MoreWindowsReachesEveryDocument) {
    for (LONG language : {kUILanguageEnglish, kUILanguageJapanese}) {
        UILanguageScope scope(language);
        CloseFrame();
        OpenFrame();
        std::vector<TranslatorAssistantDoc*> documents;
        // Eleven documents are two more than the menu has places for, so some can be reached
        // through the dialog alone.
        for (int i = 0; i < 11; ++i)
            documents.push_back(NewDocument());
        QMenu* windowMenu = nullptr;
        // The menu is looked up by its title in either language, as the menu bar is not the same
        // in both.
        for (QAction* action : frame->menuBar()->actions()) {
            if (action->menu() && (action->text() == QStringLiteral("&Window") ||
                                   action->text() == QString::fromUtf8("ウィンドウ(&W)")))
                windowMenu = action->menu();
        }
        ASSERT_NE(windowMenu, nullptr);
        // The window list is filled when the menu is about to show, so the signal is emitted by
        // hand instead of opening the menu. Items with ids from the first child window's upwards
        // are kept, and a star is added to the checked one.
        auto listed = [&] {
            emit windowMenu->aboutToShow();
            QStringList items;
            for (QAction* action : windowMenu->actions()) {
                if (GetCommandId(action) >= AFX_IDM_FIRST_MDICHILD)
                    items << action->text() + (action->isChecked() ? QStringLiteral("*") : "");
            }
            return items;
        };
        const QString more = language == kUILanguageEnglish
                                 ? QStringLiteral("&More Windows...")
                                 : QString::fromUtf8("その他のウィンドウ(&M)...");
        // The last one opened is active: it takes the ninth place.
        QStringList items = listed();
        // Nine windows and the item for the rest; index 8 is therefore the ninth place and index 9
        // the "More Windows..." item.
        ASSERT_EQ(items.size(), 10);
        EXPECT_EQ(items[8], QStringLiteral("&9 ") + frame->MDIGetActive()->windowTitle() + "*");
        EXPECT_EQ(items[9], more);
        // The second document has a place among the first nine, so it is checked there, and the
        // ninth place loses the mark it had.
        frame->MDIActivate(documents[1]->GetViews().front()->GetParentFrame());
        items = listed();
        EXPECT_TRUE(items[1].endsWith("*"));
        EXPECT_FALSE(items[8].endsWith("*"));

        DialogDriver driver;
        const std::string picture = std::string(SCREENSHOT_DIR) + "/editor_select_window_" +
                                    (language == kUILanguageEnglish ? "english" : "japanese") +
                                    ".png";
        // The dialog lists all eleven windows and starts on row 1, the second document, which was
        // activated above. Row 10 is the eleventh and has no regular place in the menu, so
        // reaching it shows what the dialog is for.
        driver.Answer({IDOK, {}, picture, [](QDialog& dialog) {
                           auto* list = dynamic_cast<QListWidget*>(
                               GetDlgItem(&dialog, MDIFrameWnd::kWindowListId));
                           ASSERT_NE(list, nullptr);
                           EXPECT_EQ(list->count(), 11);
                           EXPECT_EQ(list->currentRow(), 1);
                           list->setCurrentRow(10);
                       }});
        // The id that follows those of the listed windows belongs to the "More Windows..." item;
        // running it opens the dialog answered above.
        ASSERT_TRUE(frame->OnCmdMsg(AFX_IDM_FIRST_MDICHILD + MDIFrameWnd::kMaxWindowListItems,
                                    CommandCode::Execute, nullptr));
        ASSERT_EQ(driver.Seen().size(), 1u);
        EXPECT_EQ(driver.Seen()[0].caption, language == kUILanguageEnglish
                                                ? QStringLiteral("Select Window")
                                                : QString::fromUtf8("ウィンドウの選択"));
        EXPECT_EQ(frame->GetActiveEditorDocument(), documents[10]);
    }
}

// Without a document the frame shows its default menu bar with four menus. A document's window
// brings a bar of eight, and closing the last document must bring the four back.
TEST_F(MainFrameTest, MenusFollowTheActiveDocument) {
    auto topMenus = [this] {
        QStringList titles;
        for (QAction* action : frame->menuBar()->actions())
            titles << action->text();
        return titles;
    };
    EXPECT_EQ(topMenus(), QStringList({"&File", "&View", "&Options", "&Help"}));
    ASSERT_NE(NewDocument(), nullptr);
    EXPECT_EQ(topMenus(), QStringList({"&File", "&Edit", "&View", "&Translation", "&Bookmarks",
                                       "&Options", "&Window", "&Help"}));
    manager->CloseAllDocuments();
    // The menu bar is compared after the closed window is really gone, not while it still waits
    // for its deletion.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(topMenus(), QStringList({"&File", "&View", "&Options", "&Help"}));
}

// The program losing the activation (the user turns to another program while
// Save As, chosen from the File menu, shows its dialog) keeps the document
// window active and its menus: the File menu that runs the command must not
// go while the command runs.
TEST_F(MainFrameTest, LosingTheActivationKeepsTheActiveDocumentAndItsMenus) {
    TranslatorAssistantDoc* document = NewDocument();
    ASSERT_NE(document, nullptr);
    // A QPointer turns null when its object is deleted. It therefore shows that this very menu
    // survived, where a comparison of titles would also accept a newly built File menu.
    const QPointer<QMenu> fileMenu = frame->menuBar()->actions().front()->menu();
    // Plays the loss of the activation first and its return second. Both the state change event
    // and the older activate or deactivate event are sent, and deferred deletions are carried out
    // after them, so a menu merely marked for deletion counts as gone as well.
    for (Qt::ApplicationState state : {Qt::ApplicationInactive, Qt::ApplicationActive}) {
        QApplicationStateChangeEvent change(state);
        QCoreApplication::sendEvent(qApp, &change);
        QEvent legacy(state == Qt::ApplicationActive ? QEvent::ApplicationActivate
                                                     : QEvent::ApplicationDeactivate);
        QCoreApplication::sendEvent(qApp, &legacy);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(fileMenu.isNull());
        EXPECT_EQ(frame->GetActiveEditorDocument(), document);
    }
}

TEST_F(MainFrameTest, AlternatesAndBookmarksMenusFollowTheActiveDocumentsLanguages) {
    TranslatorAssistantDoc* document = NewDocument();
    ASSERT_NE(document, nullptr);
    // The popup is built by hand. wrapSubmenu recognises a submenu by the id of its first item, so
    // one item with the right id in each is enough.
    QMenu popup;
    QMenu* alternates = popup.addMenu(QStringLiteral("Alternates"));
    SetCommandId(alternates->addAction(QStringLiteral("word")), ID_ALTERNATE_WORD_FIRST);
    QMenu* bookmarks = popup.addMenu(QStringLiteral("Bookmarks"));
    SetCommandId(bookmarks->addAction(QStringLiteral("mark")), ID_BOOKMARK_FIRST);
    struct Case {
        std::u16string source;
        std::u16string target;
    };
    // The second case changes both languages on a popup whose submenus the first case has already
    // wrapped. It passes only if an existing wrapper is given the new language, not just a freshly
    // made one.
    const Case cases[] = {{u"English", u"Japanese"}, {u"Japanese", u"Chinese"}};
    for (const Case& c : cases) {
        document->SourceLanguageName() = c.source;
        document->TargetLanguageName() = c.target;
        frame->OnInitMenuPopup(&popup);
        ASSERT_NE(frame->GetAlternatesMenu(), nullptr);
        ASSERT_NE(frame->GetBookmarksMenu(), nullptr);
        EXPECT_EQ(frame->GetAlternatesMenu()->GetLanguage(), c.target);
        EXPECT_EQ(frame->GetBookmarksMenu()->GetLanguage(), c.source);
        // The one item was moved into the wrapper, and the second opening has not added it again.
        EXPECT_EQ(frame->GetAlternatesMenu()->actions().size(), 1);
    }
}

TEST_F(MainFrameTest, TheBookmarksSubmenuListsTheActiveDocumentsBookmarks) {
    TranslatorAssistantDoc* document = NewDocument();
    ASSERT_NE(document, nullptr);
    QMenu popup;
    QMenu* bookmarks = popup.addMenu(QStringLiteral("Bookmarks"));
    SetCommandId(bookmarks->addAction(QStringLiteral("1stbookmark")), ID_BOOKMARK_FIRST);
    // Opening the parent replaces the hand-made submenu by a wrapper. The later calls pass that
    // wrapper itself, as opening the submenu would, and the document then fills it with its
    // bookmarks.
    frame->OnInitMenuPopup(&popup);
    UnicodeMenu* wrapper = frame->GetBookmarksMenu();
    ASSERT_NE(wrapper, nullptr);
    auto texts = [wrapper] {
        QStringList shown;
        for (QAction* action : wrapper->actions())
            shown << action->text();
        return shown;
    };
    frame->OnInitMenuPopup(wrapper);
    EXPECT_EQ(texts(), QStringList({"No bookmarks"}));
    // The document is changed behind the menu's back; the next opening has to show it, so the list
    // cannot be one kept from before.
    document->GetSentenceDatabase().GetSentence(0).SetBookmarked(true);
    frame->OnInitMenuPopup(wrapper);
    EXPECT_EQ(texts(), QStringList({" 1 of 1 ()"}));
    // The refilled list must again start with this id, because wrapSubmenu finds the wrapper by it
    // when the parent menu opens the next time.
    EXPECT_EQ(GetCommandId(wrapper->actions().front()), ID_BOOKMARK_FIRST);
}

// Follows the chooser pane from a document to none and to a new document. With a document the
// button must have pairs to offer and a current one, and the pane a width above 0.
TEST_F(MainFrameTest, StatusBarShowsTheChooserOfTheActiveDocument) {
    ASSERT_NE(NewDocument(), nullptr);
    ASSERT_TRUE(MainFrame::UpdateEngineChooserPane(true));
    // The same button is asked again at the end, after the first document has closed: the chooser
    // has to take up a new owner without being replaced.
    EngineChooserButton* button = frame->GetStatusBar()->GetChooserButton();
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->GetPairList().empty());
    EXPECT_FALSE(button->GetCurrentPair().empty());
    EXPECT_GT(frame->GetStatusBar()->GetPaneWidth(StatusBar::kChooserPane), 0);

    // Without a document the pane keeps a width, and a later document fills it again.
    manager->CloseAllDocuments();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(MainFrame::UpdateEngineChooserPane(true));
    ASSERT_NE(NewDocument(), nullptr);
    ASSERT_TRUE(MainFrame::UpdateEngineChooserPane(true));
    EXPECT_GT(frame->GetStatusBar()->GetPaneWidth(StatusBar::kChooserPane), 0);
    EXPECT_FALSE(button->GetCurrentPair().empty());
}

TEST_F(MainFrameTest, ChooserMenusOfferTheInstalledPairsAndSwitchThem) {
    TranslatorAssistantDoc* document = NewDocument();
    ASSERT_NE(document, nullptr);
    // The flat menu lists the pairs as items of its own. Its owner is the document, so a choice
    // made in the menu is the document's to carry out.
    EngineChooserMenu flat(frame);
    flat.SetOwner(document, true);
    const std::vector<std::string> pairs = flat.GetPairList();
    const std::vector<std::string> installed = {"English to Japanese", "Japanese to English",
                                                "Chinese to Japanese", "Japanese to Chinese",
                                                "Korean to Arabic"};
    EXPECT_EQ(pairs, installed);
    // Items without a pair command give 0 and are left out, so the index counts pairs alone: the
    // third pair has the command kFirstPairCommand + 2, whatever else stands in the menu.
    std::vector<QAction*> items;
    for (QAction* action : flat.actions())
        if (PairCommandOf(action) != 0)
            items.push_back(action);
    ASSERT_EQ(items.size(), pairs.size());
    for (size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(PairCommandOf(items[i]), EngineChooser_::kFirstPairCommand + i);

    // The grouped menu: one submenu per source language, its targets inside.
    EngineChooserMenuClass grouped(frame);
    grouped.SetOwner(document, true);
    // Five pairs make four submenus, since Japanese is the source of two of them. Collecting the
    // targets under the submenu's title makes the comparison independent of the submenus' order.
    std::map<QString, QStringList> targets;
    for (QAction* action : grouped.actions())
        if (QMenu* submenu = action->menu())
            for (QAction* item : submenu->actions())
                targets[action->text()] << item->text();
    const std::map<QString, QStringList> expected = {
        {"From &English", {"To &Japanese"}},
        {"From &Japanese", {"To &English", "To &Chinese"}},
        {"From &Chinese", {"To &Japanese"}},
        {"From &Korean", {"To &Arabic"}}};
    EXPECT_EQ(targets, expected);

    // Choosing a pair makes it the document's and the status bar's.
    ASSERT_TRUE(MainFrame::UpdateEngineChooserPane(true));
    EngineChooserButton* button = frame->GetStatusBar()->GetChooserButton();
    ASSERT_NE(button, nullptr);
    // Two different pairs are chosen in turn, so at least one of the choices is a real change,
    // whatever pair the document started with.
    for (const char* pair : {"Japanese to Chinese", "English to Japanese"}) {
        flat.OnPairChosen(flat.IndexOfPair(pair));
        EXPECT_EQ(document->GetCurrentLanguagePair(), pair);
        // The status bar takes the pair from the document. The refresh is asked for before the
        // button is compared with the pair just chosen.
        ASSERT_TRUE(MainFrame::UpdateEngineChooserPane(true));
        EXPECT_EQ(button->GetCurrentPair(), pair);
    }
}

TEST_F(MainFrameTest, RefusesToEndTheSessionWithDocumentsOpen) {
    // With no document open the session may end and no alert is shown; the driver is set up only
    // for the refusal that follows.
    EXPECT_TRUE(frame->OnQueryEndSession());
    ASSERT_NE(NewDocument(), nullptr);
    DialogDriver driver;
    // The alert is modal, so its answer has to be ready before the question is asked. One dialog
    // seen means that the user was told once why the session goes on.
    driver.Answer({IDOK});
    EXPECT_FALSE(frame->OnQueryEndSession());
    ASSERT_EQ(driver.Seen().size(), 1u);
}

TEST_F(MainFrameTest, AnOpenFileIsFoundUnderAnyOfItsPaths) {
    TempDir folder;
    std::filesystem::create_directory(folder / "sub");
    const std::string real = (folder / "work.twk").string();
    std::ofstream(real) << "x";
    std::filesystem::create_symlink(real, folder / "link.twk");
    std::ofstream((folder / "other.twk").string()) << "y";
    TranslatorAssistantDoc* document = NewDocument();
    ASSERT_NE(document, nullptr);
    // The document is just given the path and the file is not opened, so its content does not have
    // to be a workspace.
    document->SetPathName(real, false);
    struct Case {
        std::string path;
        bool found;
    };
    // One file is reached by its plain path, through a symbolic link, by way of a folder and "..",
    // and in double quotes. A comparison of the path texts would miss the last three. Another file
    // that exists and one that does not must both give null.
    const Case cases[] = {
        {real, true},
        {(folder / "link.twk").string(), true},
        {(folder / "sub" / ".." / "work.twk").string(), true},
        {"\"" + real + "\"", true},
        {(folder / "other.twk").string(), false},
        {(folder / "missing.twk").string(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindOpenDocument(c.path), c.found ? document : nullptr) << c.path;
}

TEST_F(MainFrameTest, LeavesAPicture) {
    ASSERT_NE(NewDocument(), nullptr);
    frame->resize(760, 480);
    QCoreApplication::processEvents();
    // Refreshes the command states first, so that the picture shows buttons and panes as they are
    // with the document open.
    frame->Router().UpdateCommandUI();
    QCoreApplication::processEvents();
    EXPECT_TRUE(frame->grab().save(QStringLiteral(SCREENSHOT_DIR "/editor_mainframe.png")));
}

// The program's own view in a document window of the main frame: English
// typed into its source pane is scanned into sentences and translated.
class MainFrameDocumentTest : public MainFrameTest {
protected:
    void SetUp() override {
        // Set before the base class runs, which builds the document template from makeView.
        makeView = [] { return new TranslatorAssistantView; };
        MainFrameTest::SetUp();
    }

    // Repeats the document's idle work until the condition holds. The test does not sit in the
    // program's event loop, so the work done there between events has to be driven by hand. False
    // when the wait ends without it.
    static bool IdleUntil(TranslatorAssistantDoc* document, const std::function<bool()>& done) {
        return WorkersTest::WaitFor([&] {
            document->DoIdleWork();
            return done();
        });
    }

    // `text` typed as the document's source, its sentence ends found and
    // every sentence translated; false when the workers did not finish.
    static bool ScanAndTranslate(TranslatorAssistantDoc* document, const std::u16string& text) {
        SentenceDatabase& database = document->GetSentenceDatabase();
        ChunkedArrayTextStore& store = database.GetSrcTextStore();
        store.Replace(0, store.GetLength(), text);
        // Dates the last edit ten typing pauses back, so that the scan does not first wait for the
        // typing to come to rest.
        SetLastTextEditTime(GetTickCount() - 10 * TranslatorAssistantDoc::kTypingPauseMs);
        // The scan is finished when no scanner is left and no sentence needs its end checked: the
        // index of the first that does then equals the count, one past the last sentence.
        if (!IdleUntil(document, [&] {
                return !document->GetScanner() &&
                       database.FirstSentenceNeedingEndCheck() == database.GetSentenceCount();
            }))
            return false;
        // Each sentence is marked as needing translation first, so the request over the whole
        // document passes none of them over.
        for (int32_t index = 0; index < database.GetSentenceCount(); ++index)
            database.GetSentence(index).SetNeedsTranslation(true);
        document->RequestTranslation(0, TranslatorAssistantDoc::kLastSentence);
        return IdleUntil(document, [&] { return !document->IsTranslationPending(); });
    }
};

TEST_F(MainFrameDocumentTest, ANewDocumentScansAndTranslatesItsSource) {
    frame->resize(900, 600);
    TranslatorAssistantDoc* document = NewDocument();
    ASSERT_NE(document, nullptr);
    ASSERT_NE(dynamic_cast<TranslatorAssistantView*>(document->GetViews().front()), nullptr);
    ASSERT_TRUE(ScanAndTranslate(document, u"Good dog. Bad cat."));
    SentenceDatabase& database = document->GetSentenceDatabase();
    ASSERT_EQ(database.GetSentenceCount(), 2);
    EXPECT_EQ(database.GetSentence(0).GetTrgText(), u"良い犬。");
    EXPECT_EQ(database.GetSentence(1).GetTrgText(), u"悪い猫。");
    QCoreApplication::processEvents();
    frame->grab().save(QString::fromUtf8(SCREENSHOT_DIR) + "/editor_mainframe_document.png");
    // The Sentence Properties command shows its window, then hides it.
    for (const bool shown : {true, false}) {
        ASSERT_TRUE(frame->OnCmdMsg(ID_SENTENCE_PROPERTIES, CommandCode::Execute, nullptr));
        EXPECT_EQ(SentencePropertiesWindow::Get().isVisible(), shown);
    }
}

// Printing keeps the main window out of reach while the job runs; the
// document that was printed is still the active one afterwards.
TEST_F(MainFrameDocumentTest, ThePrintedDocumentStaysActive) {
    frame->resize(900, 600);
    frame->activateWindow();
    // The window manager grants the activation in its own time, so the test waits for it; a focus
    // set in a window that is not active would not show what the user sees.
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    TempDir folder;
    std::vector<TranslatorAssistantDoc*> documents;
    for (int i = 0; i < 3; ++i)
        documents.push_back(NewDocument());
    // Each of the three documents is printed in turn, so coming back to a fixed one, such as the
    // last opened, would fail.
    for (TranslatorAssistantDoc* printed : documents) {
        MDIChildWnd* window = printed->GetViews().front()->GetParentFrame();
        frame->MDIActivate(window);
        dynamic_cast<TranslatorAssistantView*>(printed->GetViews().front())
            ->GetSideBySideLayout()
            ->GetSrcPane()
            ->setFocus();
        QCoreApplication::processEvents();
        ASSERT_EQ(frame->GetActiveEditorDocument(), printed);
        // Printing into a file keeps a real printer out of the test and leaves something whose
        // existence can be checked.
        AppPrinter().setOutputFileName(QString::fromStdString((folder / "printed.pdf").string()));
        ASSERT_TRUE(frame->OnCmdMsg(ID_FILE_PRINT_DIRECT, CommandCode::Execute, nullptr));
        // The progress dialog had the activation; the window manager gives
        // it back to the main window once the dialog is gone.
        {
            // A plain window stands in for the dialog. It takes the activation and is destroyed at
            // the end of the block, before the main window asks for the activation again.
            QWidget progress;
            progress.show();
            progress.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&progress));
        }
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
        QCoreApplication::processEvents();
        EXPECT_EQ(frame->GetActiveEditorDocument(), printed);
        EXPECT_TRUE(std::filesystem::exists(folder / "printed.pdf"));
        // Removed after each round, so that the check in the next one cannot be met by the file of
        // this one.
        std::filesystem::remove(folder / "printed.pdf");
    }
}

// Every key the window's actions carry, with the commands (or texts) of the
// actions that carry it.
std::map<std::string, QStringList> keysOf(QWidget* window) {
    std::map<std::string, QStringList> holders;
    for (QAction* action : window->findChildren<QAction*>()) {
        const QString name =
            GetCommandId(action) ? QString::number(GetCommandId(action)) : action->text();
        // An action can carry several shortcuts, and each is entered under its text form. Two
        // actions with the same key thus end up in one list, whose names tell which they are.
        for (const QKeySequence& keys : action->shortcuts())
            holders[keys.toString().toStdString()] << name;
    }
    return holders;
}

TEST_F(MainFrameDocumentTest, NoTwoActionsShareAKeyInEitherLanguage) {
    for (LONG language : {kUILanguageEnglish, kUILanguageJapanese}) {
        UILanguageScope scope(language);
        CloseFrame();
        OpenFrame();
        ASSERT_NE(NewDocument(), nullptr);
        // A second document is opened so that a key held once by each document window, and
        // therefore harmless with a single one, shows up as shared.
        ASSERT_NE(NewDocument(), nullptr);
        QCoreApplication::processEvents();
        for (const auto& [keys, holders] : keysOf(frame))
            EXPECT_EQ(holders.size(), 1u) << keys << " in language " << language << ": "
                                          << holders.join(QStringLiteral(", ")).toStdString();
    }
}

// A document window shows at its size before its panes lay out the text:
// a long document's rows are estimated once, at the width they show.
TEST_F(MainFrameDocumentTest, PanesLayOutTheirTextAtTheWidthTheyShow) {
    frame->resize(900, 600);
    struct Case {
        const char* name;
        int others;
        bool tiled;
    };
    // The new window opens alone, beside one other window, and among two tiled ones, which are
    // three ways for its first size to come about.
    for (const Case& test : {Case{"alone", 0, false}, Case{"beside a maximised one", 1, false},
                             Case{"beside tiled ones", 2, true}}) {
        SCOPED_TRACE(test.name);
        manager->CloseAllDocuments();
        for (int count = 0; count < test.others; ++count)
            ASSERT_NE(NewDocument(), nullptr);
        if (test.tiled)
            frame->MDITile(true);
        QCoreApplication::processEvents();
        TranslatorAssistantDoc* document = NewDocument();
        ASSERT_NE(document, nullptr);
        auto* view = static_cast<TranslatorAssistantView*>(document->GetViews().front());
        auto* layout = static_cast<TADocView_SideBySide*>(view->GetLayout());
        const TEView* panes[] = {layout->GetSrcPane(), layout->GetTrgPane()};
        // The widths are read straight after the document is made, before pending events run. If
        // handling those events changed them, the text would have been laid out at a width that
        // does not last, and would need laying out again.
        const int laidOut[] = {panes[0]->GetWindowRect().width(),
                               panes[1]->GetWindowRect().width()};
        QCoreApplication::processEvents();
        for (int side : {0, 1})
            EXPECT_EQ(panes[side]->GetWindowRect().width(), laidOut[side]) << "pane " << side;
    }
}

// The keyboard stays with the active document window's active pane when
// that window closes, its changes dropped at the question, and the window
// active before it takes its place, or when a maximised window is restored:
// never in another pane, of that document or another.
TEST_F(MainFrameDocumentTest, TheFocusStaysInTheActiveDocumentsActivePane) {
    frame->resize(900, 600);
    frame->activateWindow();
    auto layoutOf = [](TranslatorAssistantDoc* document) {
        auto* view = static_cast<TranslatorAssistantView*>(document->GetViews().front());
        return static_cast<TADocView_SideBySide*>(view->GetLayout());
    };
    auto windowOf = [](TranslatorAssistantDoc* document) {
        return document->GetViews().front()->GetParentFrame();
    };
    // Each document's active pane: the translation's where asked.
    auto opened = [&](bool translation) {
        TranslatorAssistantDoc* document = NewDocument();
        if (document && translation)
            frame->OnCmdMsg(ID_TOGGLE_PANE, CommandCode::Execute, nullptr);
        return document;
    };
    struct Case {
        const char* name;
        bool maximised;
        bool otherInTranslation;
        bool beforeInTranslation;
        bool closedInTranslation;
    };
    // The cases vary which pane is active in the window that closes, in the one that takes over
    // and in a bystander. In "maximised to the translation", for example, the closing window is in
    // its source pane and the next in its translation, so merely keeping the same side would fail.
    for (const Case& test : {Case{"maximised", true, true, false, false},
                             Case{"maximised from the translation", true, true, false, true},
                             Case{"maximised to the translation", true, false, true, false},
                             Case{"restored", false, true, false, false},
                             Case{"restored from the translation", false, false, false, true}}) {
        SCOPED_TRACE(test.name);
        TranslatorAssistantDoc* other = opened(test.otherInTranslation);
        TranslatorAssistantDoc* before = opened(test.beforeInTranslation);
        TranslatorAssistantDoc* closed = opened(test.closedInTranslation);
        ASSERT_TRUE(other && before && closed);
        if (!test.maximised)
            frame->MDITile(true);
        // Activating the bystander and then "before" settles which window is next in line once the
        // closing one has gone.
        frame->MDIActivate(windowOf(other));
        frame->MDIActivate(windowOf(before));
        // Restoring keeps the focus too.
        if (test.maximised)
            windowOf(before)->GetMdiSubWindow()->showNormal();
        QCoreApplication::processEvents();
        // Where the keys go once the main window has the activation (the
        // question's dialog may have kept it).
        EXPECT_EQ(frame->focusWidget(), layoutOf(before)->GetActivePane());
        EXPECT_EQ(layoutOf(before)->GetActivePane(), test.beforeInTranslation
                                                         ? layoutOf(before)->GetTrgPane()
                                                         : layoutOf(before)->GetSrcPane());
        if (test.maximised)
            windowOf(before)->GetMdiSubWindow()->showMaximized();
        frame->MDIActivate(windowOf(closed));
        // Writing into the text store modifies the document, so closing it asks whether to save.
        // IDNO drops the change, and the count of dialogs below shows that the question really
        // came.
        closed->GetSentenceDatabase().GetSrcTextStore().Replace(0, 0, u"Dropped.");
        DialogDriver driver;
        driver.Answer({IDNO});
        frame->OnCmdMsg(ID_WINDOW_CLOSE, CommandCode::Execute, nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Deletions and pending events are handled first, as a focus change can arrive after the
        // close itself has returned.
        QCoreApplication::processEvents();
        EXPECT_EQ(driver.Seen().size(), 1u);
        ASSERT_EQ(frame->GetActiveEditorDocument(), before);
        EXPECT_EQ(frame->focusWidget(), layoutOf(before)->GetActivePane());
        EXPECT_EQ(layoutOf(before)->GetActivePane(), test.beforeInTranslation
                                                         ? layoutOf(before)->GetTrgPane()
                                                         : layoutOf(before)->GetSrcPane());
        // The documents of this case go before the next begins, so that its activation history
        // starts empty.
        manager->CloseAllDocuments();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Presses Ctrl+T and Ctrl+W in the source pane while the menus show an outdated state. The command
// must be judged by the document's present state, and in no case may the key reach the pane as
// typing.
TEST_F(MainFrameDocumentTest, AcceleratorsNeverFallThroughToThePane) {
    frame->resize(900, 600);
    TranslatorAssistantDoc* document = NewDocument();
    ASSERT_NE(document, nullptr);
    SentenceDatabase& database = document->GetSentenceDatabase();
    ChunkedArrayTextStore& store = database.GetSrcTextStore();
    store.Replace(0, store.GetLength(), u"Good dog.");
    SetLastTextEditTime(GetTickCount() - 10 * TranslatorAssistantDoc::kTypingPauseMs);
    ASSERT_TRUE(IdleUntil(document, [&] {
        return database.FirstSentenceNeedingEndCheck() == database.GetSentenceCount();
    }));
    // With no sentence in need of translation, the refresh below leaves Translate All disabled,
    // which is the outdated state that the key press has to cope with.
    for (int32_t index = 0; index < database.GetSentenceCount(); ++index)
        database.GetSentence(index).SetNeedsTranslation(false);
    frame->Router().UpdateCommandUI();
    TEView* source = dynamic_cast<TranslatorAssistantView*>(document->GetViews().front())
                         ->GetSideBySideLayout()
                         ->GetSrcPane();
    source->setFocus();
    QStringList warnings;
    // qInstallMessageHandler takes a plain function, and a lambda with captures does not convert
    // to one. The handler reaches the test's list through this static pointer instead.
    static QStringList* seen = nullptr;
    seen = &warnings;
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { *seen << text; });
    // The menus were last updated before the pair changed: Translate All
    // still shows disabled, though the sentence now needs translating.
    document->ChangeLanguagePair("Japanese to English", 0);
    for (int32_t index = 0; index < database.GetSentenceCount(); ++index)
        database.GetSentence(index).SetNeedsTranslation(true);
    QTest::keyClick(source, Qt::Key_T, Qt::ControlModifier);
    // Unchanged text shows that the key was not typed into the pane, and the line after it that
    // the command ran: the translation is either still pending or already has its translator.
    EXPECT_EQ(store.GetText(0, store.GetLength()), u"Good dog.");
    EXPECT_TRUE(document->IsTranslationPending() || document->GetTranslator());
    // Stops the translation and waits it out, so that Ctrl+W meets a document with no work under
    // way.
    document->OnStopTranslation();
    ASSERT_TRUE(IdleUntil(document, [&] { return !document->IsTranslationPending(); }));

    DialogDriver driver;
    driver.Answer({IDNO});
    QTest::keyClick(source, Qt::Key_W, Qt::ControlModifier);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The former handler comes back while the list still exists, because the one in place writes
    // into it.
    qInstallMessageHandler(previous);
    EXPECT_TRUE(TranslatorAssistantDoc::AllDocuments().empty()) << "Ctrl+W closes the document";
    // Qt reports an ambiguous shortcut when two enabled actions claim the same key, and then
    // triggers neither of them. No such message may have come up during the two key presses.
    EXPECT_TRUE(warnings.filter(QStringLiteral("Ambiguous")).isEmpty())
        << warnings.join(QStringLiteral("\n")).toStdString();
}

// What the window's items show after a command refresh: per item with an
// id, "<id>" then "e" or "d" (enabled), "c" or "u" (checked, for checkable
// items), and for the status panes "=<text>"; each distinct state once.
std::string itemStates(MainFrame& frame) {
    frame.Router().UpdateCommandUI();
    // The frame's own action list is added because it can hold actions that are not its children.
    // An action found both ways counts once, as the set drops repeats.
    QList<QAction*> items = frame.findChildren<QAction*>();
    items += frame.actions();
    // Sorted by id and then by state, so the text does not depend on the order in which Qt lists
    // the actions. Items that share an id but differ in state give two entries, such as "5005d
    // 5005e".
    std::set<std::pair<UINT, std::string>> states;
    for (QAction* item : items) {
        const UINT id = GetCommandId(item);
        if (id == 0)
            continue;
        std::string state = item->isEnabled() ? "e" : "d";
        if (item->isCheckable())
            state += item->isChecked() ? "c" : "u";
        if (id == ID_STATUS_BACKGROUND || id == ID_STATUS_SELECTION)
            state += "=" + item->text().toStdString();
        states.emplace(id, state);
    }
    std::string all;
    for (const auto& [id, state] : states)
        all += (all.empty() ? "" : " ") + std::to_string(id) + state;
    return all;
}

// Every item's state in a few states of the window and its document, as
// the update handlers along the command route set them.
TEST_F(MainFrameDocumentTest, ItemsShowTheStateTheirHandlersGive) {
    frame->resize(900, 600);
    QCoreApplication::processEvents();
    // clang-format off
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"no document",
         "5005d 5005e 5006d 5006e 5007d 5009d 5009e 6001d 6001e 6002d 6002e 6003d 6003e 6004d "
         "6004e 23401e 23402e=. 23403e=None 24119e 30501e 30501eu 30800d 30801d 32768e 34004d "
         "34005d 35001e 35002e 35004e 35005e 57600d 57600e 57601d 57601e 57602e 57603d 57603e "
         "57606d 57607d 57607e 57616d 57634d 57634e 57635d 57635e 57637d 57637e 57642e 57643e "
         "57644e 57664d 57665e 57670d 57670e 57680e 57681e 59392ec 59393ec"},
        {"an empty document",
         "5001e 5002d 5005d 5005e 5006d 5006e 5007d 5009d 5009e 6001e 6002d 6002e 6003d 6003e "
         "6004e 23401e 23402e=Idle 23403e=Source 24114e 24115e 24116d 24117d 24119e 30501e "
         "30501eu 30502e 30800d 30801d 32768e 34004d 34005d 35001e 35002d 35002e 35003d 35004d "
         "35004e 35005d 35005e 35106e 57600d 57600e 57601d 57601e 57602e 57603e 57604e 57606d "
         "57607e 57609e 57616d 57632d 57634d 57634e 57635d 57635e 57637d 57637e 57642e 57643d "
         "57643e 57644d 57644e 57649d 57650e 57651e 57652e 57664d 57665e 57670d 57670e 57680e "
         "57681e 59392ec 59393ec"},
        {"translated, the source pane active",
         "5001e 5002d 5005e 5006d 5006e 5007d 5009e 6001e 6002d 6002e 6003d 6003e 6004e 23401e "
         "23402e=Idle 23403e=Source 24114e 24115e 24116d 24117d 24119e 30501e 30501eu 30502e "
         "30800e 30801d 32768e 34004d 34005d 35001e 35002d 35002e 35003d 35004d 35004e 35005d "
         "35005e 35106e 57600d 57600e 57601d 57601e 57602e 57603e 57604e 57606d 57607e 57609e "
         "57616d 57632d 57634d 57634e 57635d 57635e 57637d 57637e 57642e 57643d 57643e 57644d "
         "57644e 57649d 57650e 57651e 57652e 57664d 57665e 57670d 57670e 57680e 57681e 59392ec "
         "59393ec"},
        {"translated, the whole translation selected",
         "5001e 5002d 5005e 5006d 5006e 5007d 5009e 6001e 6002d 6002e 6003e 6004e 23401e "
         "23402e=Idle 23403e=Translation 24114e 24115e 24116d 24117d 24119e 30501e 30501eu "
         "30502e 30800d 30801d 32768e 34004d 34005d 35001e 35002d 35002e 35003d 35004d 35004e "
         "35005d 35005e 35106e 57600d 57600e 57601d 57601e 57602e 57603e 57604e 57606d 57607e "
         "57609e 57616d 57632e 57634e 57635e 57637d 57637e 57642e 57643d 57643e 57644d 57644e "
         "57649d 57650e 57651e 57652e 57664d 57665e 57670d 57670e 57680e 57681e 59392ec "
         "59393ec"},
    };
    // clang-format on
    std::vector<std::pair<std::string, std::string>> seen;
    // The four states are collected first and compared at the end, so that a difference in an
    // early one does not keep the later ones from being reported.
    seen.emplace_back("no document", itemStates(*frame));
    TranslatorAssistantDoc* document = NewDocument();
    ASSERT_NE(document, nullptr);
    QCoreApplication::processEvents();
    seen.emplace_back("an empty document", itemStates(*frame));

    ASSERT_TRUE(ScanAndTranslate(document, u"Good dog. Bad cat."));
    QCoreApplication::processEvents();
    seen.emplace_back("translated, the source pane active", itemStates(*frame));

    TADocView_SideBySide* layout =
        static_cast<TranslatorAssistantView*>(document->GetViews().front())->GetSideBySideLayout();
    // Moves to the translation and selects all of it. Against the state before, the selection pane
    // changes from 23403e=Source to 23403e=Translation, and entries such as 57632 turn from d to
    // e.
    layout->OnTogglePane();
    TEView* translation = layout->GetActivePane();
    ASSERT_EQ(translation, layout->GetTrgPane());
    translation->SetSelection(0, translation->GetTextStore().GetLength());
    QCoreApplication::processEvents();
    seen.emplace_back("translated, the whole translation selected", itemStates(*frame));

    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(seen[i].second, expected[i].second) << expected[i].first;
}

} // namespace

// Opening a large workspace shows the share done in the main window's title
// while the window shows. Once the workspace has opened, and once it has been
// saved under another name, the title is the program's own and the maximised
// document's name, once: whether the window showed during the open or only
// after it (a workspace named on the command line), beside another document
// or not, and however many windows the workspace opens.
TEST_F(MainFrameDocumentTest, TheTitleLosesTheShareOnceAWorkspaceHasOpened) {
    TempDir folder;
    const std::string oneWindow = (folder / "large.twk").string();
    const std::string twoWindows = (folder / "windows.twk").string();
    {
        TranslatorAssistantDoc* document = NewDocument();
        std::vector<SentencePair> sentences;
        // 20,000 sentences of more than 250 characters with their translations make opening and
        // saving long enough for a share to be shown on the way.
        for (int i = 0; i < 20000; ++i)
            sentences.emplace_back(u"Sentence " + std::u16string(150, u'a') + u". ",
                                   u"文 " + std::u16string(100, u'訳'));
        Load(document->GetSentenceDatabase(), sentences);
        ASSERT_TRUE(document->DoSave(oneWindow));
        // The second window is opened between the two saves, so the two workspaces hold the same
        // text and differ in their windows.
        TranslatorAssistantView::OpenAnotherWindow(document);
        ASSERT_TRUE(document->DoSave(twoWindows));
        manager->CloseAllDocuments();
    }
    struct Case {
        const char* name;
        bool shown;
        bool besideAnother;
        const std::string& workspace;
    };
    const Case cases[] = {
        {"from the menu", true, false, oneWindow},
        {"from the menu beside a document", true, true, oneWindow},
        {"from the menu, two windows", true, false, twoWindows},
        {"from the menu beside a document, two windows", true, true, twoWindows},
        {"from the command line", false, false, oneWindow},
        {"from the command line, two windows", false, false, twoWindows},
    };
    // Matches a title that begins with the share in brackets, such as "[42%] " followed by the
    // usual title.
    const QRegularExpression share(QStringLiteral("^\\[\\d+%\\] "));
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        CloseFrame();
        // The command line cases leave the window unshown while the workspace opens, as the
        // program does at a start.
        OpenFrame(test.shown);
        frame->resize(900, 600);
        if (test.besideAnother)
            NewDocument();
        QCoreApplication::processEvents();
        QStringList titles;
        // Serves as the context of the connection below. It is declared after the list and so
        // destroyed before it at the end of each round, which ends the connection while the list
        // it writes to still exists.
        const QObject listening;
        QObject::connect(frame, &QWidget::windowTitleChanged, &listening,
                         [&](const QString& title) { titles << title; });
        TranslatorAssistantDoc* opened =
            dynamic_cast<TranslatorAssistantDoc*>(manager->OpenDocumentFile(test.workspace));
        ASSERT_NE(opened, nullptr);
        // For the command line cases this is the first time the window shows; for the others it
        // changes nothing.
        frame->show();
        QCoreApplication::processEvents();
        // A window that does not show has no title to show the share in.
        EXPECT_EQ(!titles.filter(share).isEmpty(), test.shown) << titles.join(" | ").toStdString();
        // Compares the whole title, built from the frame's own and the active document window's. A
        // share left at the front or a name added twice would both show.
        auto expectPlainTitle = [&](const char* after) {
            MDIChildWnd* active = frame->MDIGetActive();
            ASSERT_NE(active, nullptr);
            EXPECT_EQ(active->GetActiveDocument(), opened);
            EXPECT_EQ(frame->windowTitle().toStdString(),
                      QStringLiteral("%1 - [%2]")
                          .arg(frame->GetTitle(), active->windowTitle())
                          .toStdString())
                << after << ": " << titles.join(" | ").toStdString();
        };
        expectPlainTitle("opened");
        // Emptied, so that a share found after the save comes from the save and not from the
        // opening.
        titles.clear();
        ASSERT_TRUE(opened->DoSave((folder / "again.twk").string()));
        QCoreApplication::processEvents();
        // By now the window shows in every case, so saving has to show the share for the command
        // line cases too.
        EXPECT_FALSE(titles.filter(share).isEmpty()) << titles.join(" | ").toStdString();
        expectPlainTitle("saved");
    }
}
