// The quick translation window's menus, commands, status pane and prompts
// in English, Japanese and Spanish.

#include "framework/apptesting.h"
#include "platform/testing/dialogdriver.h"
#include "platform/ui/filecommands.h"
#include "quickwindow/panetext.h"
#include "quickwindow/quickwindowtesting.h"
#include "quickwindow/snapraprompts.h"
#include "quickwindow/snapraresources.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

namespace {

// Adds two helpers to the quick window fixture: one reads the context menu while it is open, the
// other asks whether a command is enabled.
class CommandsTest : public QuickWindowTest {
protected:
    // The context menu as it shows: its items' texts, "-" for separators.
    std::vector<QString> shownContextMenu() {
        std::vector<QString> items;
        // Queued before the menu is opened, so that it runs in the event loop while the menu is
        // up; it copies the texts and then closes the menu. Without a menu the list stays empty,
        // which the switched-off test relies on.
        QTimer::singleShot(0, window.get(), [&] {
            RunEventsUntil(
                [&] { return window->GetContextMenu() && window->GetContextMenu()->isVisible(); });
            // Asked again because the wait above can also end at its limit with no menu there.
            if (QMenu* menu = window->GetContextMenu()) {
                for (QAction* item : menu->actions())
                    items.push_back(item->isSeparator() ? QStringLiteral("-") : item->text());
                menu->close();
            }
        });
        window->show();
        window->OnShowContextMenu(window->mapToGlobal(QPoint(20, 20)));
        return items;
    }
    // Sends the same update query a menu would send; a command whose state nobody set counts as
    // disabled.
    bool enabled(UINT id) {
        CmdUI ui(id);
        window->OnCmdMsg(id, CommandCode::Update, &ui);
        return ui.enabled().value_or(false);
    }
};

// Compares the menu of an empty window with that of a window holding a selection: items that do
// not apply are left out, and the separators must still look right around the gaps.
TEST_F(CommandsTest, TheContextMenuShowsOnlyWhatApplies) {
    UILanguageScope english(kUILanguageEnglish);
    std::vector<QString> empty = shownContextMenu();
    EXPECT_EQ(std::count(empty.begin(), empty.end(), "Cla&er All\tCtrl+K"), 0);
    type(u"Some words");
    source().SetSelection(0, 4);
    std::vector<QString> selected = shownContextMenu();
    ASSERT_FALSE(selected.empty());
    for (const std::vector<QString>* menu : {&empty, &selected}) {
        // front() and back() are undefined on an empty vector, and the menu of the empty window is
        // allowed to have no items.
        if (menu->empty())
            continue;
        EXPECT_NE(menu->front(), "-");
        EXPECT_NE(menu->back(), "-");
        // Starts at 1 because each item is compared with the one before it; two separators in a
        // row would mean that a whole group was dropped but its separator kept.
        for (size_t i = 1; i < menu->size(); ++i)
            EXPECT_FALSE((*menu)[i] == "-" && (*menu)[i - 1] == "-");
    }
    EXPECT_NE(std::find(selected.begin(), selected.end(), "Cu&t\tCtrl+X"), selected.end());
    EXPECT_NE(std::find(selected.begin(), selected.end(), "Cla&er All\tCtrl+K"), selected.end());
}

TEST_F(CommandsTest, NoContextMenuWhileItIsSwitchedOff) {
    window->SetShowContextMenu(false);
    EXPECT_TRUE(shownContextMenu().empty());
}

// The Translation menu appears only when automatic translation is off, and a hidden menu bar is
// one without any titles.
TEST_F(CommandsTest, TheMenuBarFollowsAutomaticTranslation) {
    UILanguageScope english(kUILanguageEnglish);
    auto titles = [&] {
        std::vector<QString> result;
        for (QAction* item : window->menuBar()->actions())
            result.push_back(item->text());
        return result;
    };
    EXPECT_EQ(titles(), (std::vector<QString>{"&File", "&Edit", "&Options", "&Help"}));
    window->Prefs().SetLong("AutoTranslate", 0);
    // The changed preference is expected in the bar only after this call, and the same goes for
    // the menu bar switch below.
    window->ApplyDisplaySettings();
    EXPECT_EQ(titles(),
              (std::vector<QString>{"&File", "&Edit", "&Translation", "&Options", "&Help"}));
    window->SetShowMenuBar(false);
    window->ApplyDisplaySettings();
    EXPECT_TRUE(titles().empty());
}

struct MenuTextCase {
    int menu;
    UINT id;
    // English, Japanese and Spanish, in the order of the language numbers 0, 1 and 2 that index
    // it.
    std::array<const char*, 3> texts;
};

// The text depends on the menu as well as the command: in Spanish, 57643 is "D&eshacer" in the
// context menu but "&Deshacer" in the menu bar. An empty string is a valid expectation too, as for
// 5002 in Japanese.
TEST(SnapraMenuTextTest, EachMenuInEachLanguage) {
    for (const MenuTextCase& c :
         {MenuTextCase{
              kContextMenu, 57643, {"&Undo\tCtrl+Z", "元に戻す(&U)\tCtrl+Z", "D&eshacer\tCtrl+Z"}},
          MenuTextCase{kMenuBarAutomatic,
                       57643,
                       {"&Undo\tCtrl+Z", "元に戻す(&U)\tCtrl+Z", "&Deshacer\tCtrl+Z"}},
          MenuTextCase{kMenuBarManual, 57632, {"De&lete", "削除(&D)", "&Eliminar"}},
          MenuTextCase{
              kMenuBarAutomatic,
              57642,
              {"Select &All\tCtrl+A", "すべて選択(&A)\tCtrl+A", "Seleccionar &todo\tCtrl+A"}},
          MenuTextCase{kTrayMenu, 57665, {"&Close", "閉じる(&C)", "&Salir"}},
          MenuTextCase{kTrayMenu,
                       5001,
                       {"ZtSnapra &Options...", "クイック翻訳の環境設定(&Q)...",
                        "&Opciones de ZtSnapra..."}},
          MenuTextCase{kMenuBarManual,
                       57664,
                       {"A&bout ZtSnapra...", "バージョン情報(&A)...", "A&cerca de ZtSnapra..."}},
          MenuTextCase{kMenuBarAutomatic,
                       5002,
                       {"&Translation Options...", "", "Opciones de &Traducción..."}}}) {
        for (int language = 0; language < 3; ++language)
            EXPECT_EQ(SnapraMenuText(c.menu, c.id, language),
                      QString::fromUtf8(c.texts[size_t(language)]))
                << c.menu << " " << c.id << " " << language;
    }
}

// The same window is read under each language in turn, so the status text has to be looked up when
// it is asked for, not kept from when the window was made.
TEST_F(CommandsTest, StatusTextsInEachLanguage) {
    struct Case {
        LONG language;
        const char* idle;
        const char* error;
    };
    for (const Case& c :
         {Case{0, "Idle", "Error"}, Case{1, "待機中", "エラー"}, Case{2, "Inactivo", "Error"}}) {
        // The language holds for as long as this object lives, here one pass of the loop.
        UILanguageScope language(c.language);
        EXPECT_EQ(window->GetStatusText(), QString::fromUtf8(c.idle));
    }
    UILanguageScope spanish(2);
    window->SetSourceText(u"The cat sat.");
    // Starts the translation of the new source. No settle() follows, so the status is read while
    // the work is still running.
    window->DoIdleTask();
    EXPECT_EQ(window->GetStatusText(), "Traduciendo...");
}

// The status line and the tooltip can be missing independently: 813 has only a tooltip in English,
// and 5003 only a status text in Japanese.
TEST(SnapraPromptTest, StatusLineAndTooltipInEachLanguage) {
    struct Case {
        LONG language;
        UINT id;
        const char* status;
        const char* tooltip;
    };
    for (const Case& c :
         {Case{0, 5004, "Lookup the selected word in all the dictionaries loaded for this document",
               "Lookup word in Dictionaries"},
          Case{1, 5012, "共通環境設定を開きます", "共通環境設定"},
          Case{2, 5150, "Agrega la palabra seleccionada al Diccionario de usuario asignado",
               "Agregar Palabra al DU"},
          Case{0, 813, "", "Choose Translation Engine"}, Case{1, 5003, "翻訳", ""}}) {
        UILanguageScope language(c.language);
        EXPECT_EQ(GetCommandStatusText(c.id), QString::fromUtf8(c.status)) << c.id;
        EXPECT_EQ(GetCommandTooltipText(c.id), QString::fromUtf8(c.tooltip)) << c.id;
    }
}

// New text alone does not block saving. The command goes off when the idle task starts the
// translation and comes back once it has settled.
TEST_F(CommandsTest, SaveAsWaitsForTheRunningTranslation) {
    window->SetSourceText(u"The cat sat.");
    EXPECT_TRUE(enabled(ID_FILE_SAVE_AS));
    window->DoIdleTask();
    ASSERT_TRUE(window->IsTranslating());
    EXPECT_FALSE(enabled(ID_FILE_SAVE_AS));
    ASSERT_TRUE(settle());
    EXPECT_TRUE(enabled(ID_FILE_SAVE_AS));
}

TEST_F(CommandsTest, ClearAllEmptiesThePaneWithTheFocus) {
    window->SetSourceText(u"The cat sat.");
    ASSERT_TRUE(settle());
    // The command works on the focused pane, so the focus is set explicitly before its state is
    // asked for.
    source().setFocus();
    EXPECT_TRUE(enabled(MainWindow::ID_CLEAR_ALL));
    window->Router().SendCommand(MainWindow::ID_CLEAR_ALL);
    EXPECT_EQ(PaneGetText(source(), 0, -1), u"");
    EXPECT_FALSE(window->GetTranslatedText().empty()) << "only the one pane";
    // Emptying the source must not queue a translation of nothing; the sentence list goes although
    // the translated text stays.
    EXPECT_FALSE(window->IsTranslationPending());
    EXPECT_TRUE(window->GetSentences().empty());
    // With the focused pane empty there is nothing left to clear.
    EXPECT_FALSE(enabled(MainWindow::ID_CLEAR_ALL));
}

TEST_F(CommandsTest, TheTrayMenuOffersTheEnginePairs) {
    UILanguageScope english(kUILanguageEnglish);
    std::vector<QString> items;
    size_t pairs = 0;
    // As with the context menu, the reader is queued first and runs while the popup is open. The
    // popup is found through QApplication, as whichever one is active.
    QTimer::singleShot(0, window.get(), [&] {
        RunEventsUntil([] { return QApplication::activePopupWidget() != nullptr; });
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* item : menu->actions()) {
                items.push_back(item->text());
                // Each item with a submenu overwrites the count, so it ends as the size of the
                // last submenu met.
                if (item->menu())
                    pairs = size_t(item->menu()->actions().size());
            }
            menu->close();
        }
    });
    window->show();
    window->OnTrayMenu();
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.front(), "Resi&dest");
    EXPECT_EQ(items.back(), "&Close");
    EXPECT_NE(std::find(items.begin(), items.end(), "Translation Engine"), items.end());
    // The number of pairs depends on the engines present, so only their being there is checked.
    EXPECT_GT(pairs, 0u);
}

} // namespace
