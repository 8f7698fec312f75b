// The word commands of the quick translation window on the stand-in engine:
// the alternatives submenu and putting one in place, the hover tip, the
// dictionary look-up and adding a word to a user dictionary, with the
// dictionary browser replaced by a recording one.

#include "engine/engineoptionsptr.h"
#include "framework/alertdlgs.h"
#include "framework/textconversions.h"
#include "platform/com/activation.h"
#include "platform/com/classobjects.h"
#include "platform/com/combstr.h"
#include "platform/com/functionclassfactory.h"
#include "platform/engine/appletinterface.h"
#include "platform/engine/dictionarybrowser.h"
#include "platform/engine/standin/standinclasses.h"
#include "platform/engine/standin/standinobject.h"
#include "platform/engine/standin/standintesting.h"
#include "platform/testing/dialogdriver.h"
#include "platform/testing/tempdir.h"
#include "platform/ui/commands.h"
#include "quickwindow/panetext.h"
#include "quickwindow/quickwindowtesting.h"

#include <QCursor>

#include <filesystem>
#include <fstream>

namespace {

std::string text(BSTR value) {
    return value ? WideToMultiByte(std::u16string(value)) : std::string();
}

// Records every call a dictionary browser gets; words go on to the
// stand-in's own browser, which writes them to the user dictionary.
class RecordingBrowser
    : public StandInObject<IDictionaryBrowserApp2, IDictionaryBrowserApp, IDravoAppletInterface> {
public:
    explicit RecordingBrowser(std::vector<std::string>& calls, ComPtr<IDispatch> real)
        : calls_(calls), real_(std::move(real)) {}

    HRESULT BringForward() override { return note("BringForward"); }
    HRESULT SetOptions(IDispatch* options) override {
        return note(options ? "SetOptions" : "SetOptions(null)");
    }
    HRESULT SetCaption(BSTR caption) override { return note("SetCaption " + text(caption)); }
    HRESULT IsVisible(LONG* visible) override {
        *visible = 0;
        return S_OK;
    }
    HRESULT Show(LONG show) override { return note("Show " + std::to_string(show)); }
    HRESULT SetMainWindow(LONG window) override {
        return note(window ? "SetMainWindow" : "SetMainWindow 0");
    }
    HRESULT SetPreferencesLocation(BSTR maker, BSTR application, BSTR section) override {
        return note("SetPreferencesLocation " + text(maker) + "|" + text(application) + "|" +
                    text(section));
    }
    HRESULT AddWord(IDispatch* entry, BSTR source, BSTR user) override {
        note("AddWord " + text(source) + "|" + text(user));
        return real_.query<IDictionaryBrowserApp2>()->AddWord(entry, source, user);
    }
    HRESULT Command(LONG command, BSTR word, BSTR pair) override {
        return note("Command " + std::to_string(command) + "|" + text(word) + "|" + text(pair));
    }
    HRESULT GetHwnd(LONG* window) override {
        *window = 0;
        return note("GetHwnd");
    }
    HRESULT Quit(LONG* result) override {
        *result = 0;
        return note("Quit");
    }

private:
    HRESULT note(std::string call) {
        calls_.push_back(std::move(call));
        return S_OK;
    }

    std::vector<std::string>& calls_;
    ComPtr<IDispatch> real_;
};

class WordsTest : public QuickWindowTest {
protected:
    void SetUp() override {
        QuickWindowTest::SetUp();
        ComPtr<IDispatch> real;
        ASSERT_EQ(CoCreateInstance(CLSID_StandInDictionaryBrowser, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_IDispatch, real.putVoid()),
                  S_OK);
        auto factory = MakeComObject<FunctionClassFactory>([this, real] {
            return ComPtr<IUnknown>(static_cast<IDictionaryBrowserApp2*>(
                MakeComObject<RecordingBrowser>(calls, real).get()));
        });
        ASSERT_EQ(CoRegisterClassObject(CLSID_StandInDictionaryBrowser, factory.get(),
                                        CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie),
                  S_OK);
    }
    void TearDown() override {
        QuickWindowTest::TearDown();
        CoRevokeClassObject(cookie);
    }

    // Translates `sourceText` and puts the caret on the `nth` occurrence of
    // `word` in the given pane (the focused one).
    void translateAndPlace(const std::u16string& sourceText, bool inTranslation,
                           const std::u16string& word, int nth) {
        type(sourceText);
        clock += 1000;
        ASSERT_TRUE(settle());
        MainWindowEditView& pane = inTranslation ? translation() : source();
        const std::u16string paneText = PaneGetText(pane, 0, -1);
        size_t at = std::u16string::npos;
        for (int i = 0; i <= nth; ++i)
            at = paneText.find(word, at == std::u16string::npos ? 0 : at + 1);
        ASSERT_NE(at, std::u16string::npos) << WideToMultiByte(paneText);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(RunEventsUntil([&] { return window->isActiveWindow(); }));
        pane.setFocus();
        ASSERT_TRUE(RunEventsUntil([&] { return pane.hasFocus(); }));
        pane.SetSelection(at, at);
    }

    std::vector<std::string> calls;
    DWORD cookie = 0;
};

struct MenuItem {
    UINT id;
    std::u16string text;
    bool checked;
};

std::vector<MenuItem> itemsOf(UnicodeMenu& menu) {
    std::vector<MenuItem> items;
    const QList<QAction*> actions = menu.actions();
    for (qsizetype k = 0; k < actions.size(); ++k)
        items.push_back(
            {GetCommandId(actions[k]), menu.GetItemText(size_t(k)), actions[k]->isChecked()});
    return items;
}

bool operator==(const MenuItem& a, const MenuItem& b) {
    return a.id == b.id && a.text == b.text && a.checked == b.checked;
}

// Three sentences: "book" has four entries in the stand-in's dictionary, one
// of them twice, and "cat" one.
constexpr char16_t kThreeSentences[] = u"I read a book. The cat sat. I read a book.";

TEST_F(WordsTest, AlternativesSubmenuListsEachOnceWithTheCurrentOneChecked) {
    translateAndPlace(kThreeSentences, true, u"本", 1);
    std::unique_ptr<QMenu> holder = window->MakeContextMenu();
    ASSERT_TRUE(holder);
    QMenu* menu = holder->actions().front()->menu();
    ASSERT_TRUE(window->GetAlternativesMenu());
    EXPECT_EQ(menu->actions().back()->menu(), window->GetAlternativesMenu());
    EXPECT_EQ(menu->actions().back()->text(), "Alternate Words");
    const std::vector<MenuItem> expected{
        {5300, u"本", true}, {5301, u"帳簿", false}, {5302, u"予約する", false}};
    EXPECT_EQ(itemsOf(*window->GetAlternativesMenu()), expected);
    // The look-up item comes before them.
    bool lookup = false;
    for (QAction* action : menu->actions())
        lookup = lookup || GetCommandId(action) == MainWindow::ID_LOOKUP;
    EXPECT_TRUE(lookup);
}

TEST_F(WordsTest, AWordWithoutAlternativesGetsTheDisabledNoteLast) {
    translateAndPlace(kThreeSentences, true, u"。", 0);
    std::unique_ptr<QMenu> holder = window->MakeContextMenu();
    QMenu* menu = holder->actions().front()->menu();
    QAction* last = menu->actions().back();
    EXPECT_EQ(GetCommandId(last), 0u);
    EXPECT_FALSE(last->isEnabled());
    EXPECT_EQ(last->text(), "No alternates available");
}

TEST_F(WordsTest, ChoosingAnAlternativeReplacesOnlyItsSentenceAndSelectsTheNewWord) {
    translateAndPlace(kThreeSentences, true, u"本", 1);
    const std::u16string before = PaneGetText(translation(), 0, -1);
    const size_t word = before.rfind(u"本");
    window->MakeContextMenu();
    window->Router().SendCommand(5301);
    const std::u16string after = PaneGetText(translation(), 0, -1);
    EXPECT_EQ(after, before.substr(0, word) + u"帳簿" + before.substr(word + 1));
    EXPECT_EQ(translation().GetSelectionStart(), word);
    EXPECT_EQ(translation().GetSelectionEnd(), word + 2);
    EXPECT_EQ(window->GetSentences().back().translation.find(u"帳簿") != std::u16string::npos,
              true);

    // A second choice from the same menu acts no more: the word changed.
    window->Router().SendCommand(5302);
    EXPECT_EQ(PaneGetText(translation(), 0, -1), after);
}

TEST_F(WordsTest, AChoiceMadeAfterTheTextChangedIsRefused) {
    translateAndPlace(kThreeSentences, true, u"本", 1);
    window->MakeContextMenu();
    // Typed meanwhile: the sentences are translated again.
    type(u" More.");
    clock += 1000;
    ASSERT_TRUE(settle());
    const std::u16string now = PaneGetText(translation(), 0, -1);
    window->Router().SendCommand(5301);
    EXPECT_EQ(PaneGetText(translation(), 0, -1), now);
}

TEST_F(WordsTest, HoverTipShowsTheAlternativesAfterTheDelay) {
    translateAndPlace(kThreeSentences, true, u"本", 0);
    const std::u16string paneText = PaneGetText(translation(), 0, -1);
    const QRect book = translation().GetCharWindowLocation(paneText.find(u"本"));
    const QPoint pointer = translation().viewport()->mapToGlobal(book.center());
    QCursor::setPos(pointer);
    ASSERT_EQ(QCursor::pos(), pointer);

    window->HideTip();
    struct Step {
        DWORD advance;
        bool shown;
    } steps[] = {{700, false}, {51, true}};
    for (const Step& step : steps) {
        clock += step.advance;
        window->CheckHover();
        EXPECT_EQ(window->GetTipWindow() != nullptr, step.shown) << step.advance;
    }
    HoverWnd* tip = window->GetTipWindow();
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->GetLines(), (std::vector<std::u16string>{u"本", u"帳簿", u"予約する"}));
    EXPECT_EQ(tip->geometry().topLeft(), pointer);
    EXPECT_GT(tip->width(), 6);
    tip->grab().save(QStringLiteral(SCREENSHOT_DIR "/quickwindow_hover_tip.png"));

    // Hidden, the delay starts again however long the pointer rested.
    window->HideTip();
    clock += 500;
    window->CheckHover();
    EXPECT_FALSE(window->GetTipWindow());
    clock += 251;
    window->CheckHover();
    EXPECT_TRUE(window->GetTipWindow());
}

TEST_F(WordsTest, LookupHandsTheBrowserTheSelectionAndThePair) {
    translateAndPlace(kThreeSentences, false, u"book", 0);
    const size_t at = PaneGetText(source(), 0, -1).find(u"book");
    source().SetSelection(at, at + 2);
    window->Router().SendCommand(MainWindow::ID_LOOKUP);
    EXPECT_EQ(calls, (std::vector<std::string>{"Command 0|bo|English to Japanese", "GetHwnd"}));

    // Without a selection: the word at the caret.
    calls.clear();
    source().SetSelection(at + 1, at + 1);
    window->OnLookup();
    EXPECT_EQ(calls, (std::vector<std::string>{"Command 0|book|English to Japanese", "GetHwnd"}));
}

TEST_F(WordsTest, LookupNeedsAWordAndABrowser) {
    EXPECT_FALSE(window->Router().IsCommandEnabled(MainWindow::ID_LOOKUP)) << "no word";
    translateAndPlace(kThreeSentences, false, u"book", 0);
    EXPECT_TRUE(window->IsLookupAvailable());
    EXPECT_TRUE(window->Router().IsCommandEnabled(MainWindow::ID_LOOKUP));

    ScopedStandInProfile noBrowser("noBrowserProgID");
    makeWindow(true);
    EXPECT_FALSE(window->IsLookupAvailable());
}

TEST_F(WordsTest, AddWordReachesTheUserDictionaryWithoutTouchingTheEnginesList) {
    TempDir folder("quick-addword");
    const std::u16string user = u"file://" + MultiByteToWide((folder.path() / "Mine.UD").string());
    std::ofstream(folder.path() / "Mine.UD") << "# mine\n";
    const EngineOptionsPtr live(window->GetEnginePreferences().get());
    const std::u16string system = live.GetOption(u"Dictionary_0");
    live.SetOption(u"Dictionary_1", user);

    translateAndPlace(kThreeSentences, false, u"book", 0);
    EXPECT_TRUE(window->IsAddWordSupported());
    // Only one user dictionary: the eighth is refused.
    window->OnAddWord(MainWindow::ID_ADD_WORD_FIRST + 7);
    EXPECT_TRUE(calls.empty());

    window->OnAddWord(MainWindow::ID_ADD_WORD_FIRST);
    EXPECT_EQ(window->GetUserDictionaries(), std::vector<std::u16string>{user});
    const std::vector<std::string> expected{
        "SetPreferencesLocation Varnel|ZtSnapra|DictionaryBrowser Preferences",
        "SetMainWindow",
        "SetCaption Varnel Ryx Snapra",
        "SetOptions",
        "BringForward",
        "AddWord " + WideToMultiByte(system) + "|" + WideToMultiByte(user)};
    EXPECT_EQ(calls, expected);
    std::ifstream file(folder.path() / "Mine.UD");
    const std::string written(std::istreambuf_iterator<char>(file), {});
    EXPECT_EQ(written, "# mine\nbook\t本\tNoun\n");
    EXPECT_EQ(live.GetOption(u"Dictionary_0"), system);
    EXPECT_EQ(live.GetOption(u"Dictionary_1"), user);
    EXPECT_EQ(live.GetOption(u"Dictionary_2"), u"");
}

TEST_F(WordsTest, AddWordWithoutAUserDictionarySaysSo) {
    translateAndPlace(kThreeSentences, false, u"book", 0);
    DialogDriver driver;
    driver.Answer({IDOK});
    window->OnAddWord(MainWindow::ID_ADD_WORD_FIRST);
    ASSERT_EQ(driver.Seen().size(), 1u);
    EXPECT_EQ(driver.Seen().back().texts.at(IDC_ALERT_TEXT).toStdString(),
              "There is no user dictionary installed. Please go to Translations Options and add "
              "user dictionary.");
    EXPECT_TRUE(calls.empty());
}

TEST_F(WordsTest, AddWordIsOfferedOnlyWhenTheEngineSaysSo) {
    translateAndPlace(kThreeSentences, false, u"book", 0);
    EXPECT_TRUE(window->Router().IsCommandEnabled(MainWindow::ID_ADD_WORD_FIRST));
    ScopedStandInProfile noFeatures("noFeatures");
    makeWindow(true);
    translateAndPlace(kThreeSentences, false, u"book", 0);
    EXPECT_FALSE(window->IsAddWordSupported()) << "a question that fails answers no";
}

} // namespace
