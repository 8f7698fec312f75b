// The word commands of the quick translation window on the stand-in engine:
// the alternatives submenu and putting one in place, the hover tip, the
// dictionary look-up and adding a word to a user dictionary, with the
// dictionary browser replaced by a recording one.

#include "engine/engineoptionsptr.h"
#include "framework/alertdlgs.h"
#include "framework/appletcreationerror_cannotbefound.h"
#include "framework/textconversions.h"
#include "platform/com/activation.h"
#include "platform/com/classobjects.h"
#include "platform/com/classregistration.h"
#include "platform/com/combstr.h"
#include "platform/com/functionclassfactory.h"
#include "platform/com/hresultexception.h"
#include "platform/engine/appletinterface.h"
#include "platform/engine/dictionarybrowser.h"
#include "platform/engine/standin/standinclasses.h"
#include "platform/engine/standin/standinobject.h"
#include "platform/engine/standin/standintesting.h"
#include "platform/testing/dialogdriver.h"
#include "platform/testing/tempdir.h"
#include "platform/ui/commands.h"
#include "quickwindow/dictionarybrowserconnection.h"
#include "quickwindow/panetext.h"
#include "quickwindow/quickwindowtesting.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QListWidget>
#include <QMouseEvent>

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
    RecordingBrowser(std::vector<std::string>& calls, ComPtr<IDispatch> real, std::string name = {})
        : calls_(calls), real_(std::move(real)), name_(std::move(name)) {}

    HRESULT BringForward() override { return note("BringForward"); }
    HRESULT SetOptions(IDispatch* options) override {
        return note(options ? "SetOptions" : "SetOptions(null)");
    }
    HRESULT SetCaption(BSTR caption) override { return note("SetCaption " + text(caption)); }
    HRESULT IsVisible(LONG* visible) override {
        *visible = visible_ ? 1 : 0;
        return S_OK;
    }
    HRESULT Show(LONG show) override {
        visible_ = show != 0;
        return note("Show " + std::to_string(show));
    }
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
        calls_.push_back(name_ + call);
        return S_OK;
    }

    std::vector<std::string>& calls_;
    ComPtr<IDispatch> real_;
    std::string name_;
    bool visible_ = false;
};

// A browser of the first generation only.
class OldBrowser : public StandInObject<IDictionaryBrowserApp> {
public:
    explicit OldBrowser(std::vector<std::string>& calls) : calls_(calls) {}
    HRESULT BringForward() override { return note("old BringForward"); }
    HRESULT SetOptions(IDispatch*) override { return note("old SetOptions"); }
    HRESULT SetCaption(BSTR caption) override { return note("old SetCaption " + text(caption)); }

private:
    HRESULT note(std::string call) {
        calls_.push_back(std::move(call));
        return S_OK;
    }
    std::vector<std::string>& calls_;
};

// An engine description that names a browser.
class BrowserNamingDescription : public StandInObject<ITranslationEngineInfo> {
public:
    explicit BrowserNamingDescription(std::u16string progId) : progId_(std::move(progId)) {}
    HRESULT GetID(BSTR* value) override { return put(u"", value); }
    HRESULT GetPreferencesSignature(BSTR* value) override { return put(u"", value); }
    HRESULT GetVersion(BSTR* value) override { return put(u"", value); }
    HRESULT GetLanguagePairName(BSTR* value) override { return put(u"", value); }
    HRESULT GetSourceLanguage(BSTR* value) override { return put(u"", value); }
    HRESULT GetTargetLanguage(BSTR* value) override { return put(u"", value); }
    HRESULT GetPreferencesProgID(BSTR* value) override { return put(u"", value); }
    HRESULT GetDictionaryBrowserProgID(BSTR* value) override { return put(progId_, value); }
    HRESULT CreateEngine(IDispatch** engine) override {
        *engine = nullptr;
        return S_OK;
    }

private:
    static HRESULT put(const std::u16string& text, BSTR* value) {
        *value = SysAllocStringLen(text.data(), UINT(text.size()));
        return S_OK;
    }
    std::u16string progId_;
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
    // Then the engine's options editor opens, to add one.
    bool editorShown = false;
    WhenDialogShows([](QDialog& dialog) { return dialog.findChild<QListWidget*>() != nullptr; },
                    [&](QDialog& dialog) {
                        editorShown = true;
                        dialog.reject();
                    });
    window->OnAddWord(MainWindow::ID_ADD_WORD_FIRST);
    ASSERT_EQ(driver.Seen().size(), 1u);
    EXPECT_EQ(driver.Seen().back().texts.at(IDC_ALERT_TEXT).toStdString(),
              "There is no user dictionary installed. Please go to Translations Options and add "
              "user dictionary.");
    EXPECT_TRUE(editorShown);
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

// The program's browser connection with three browsers of test ProgIDs.
class BrowserConnectionTest : public testing::Test {
protected:
    static constexpr CLSID kFirst = MakeGuid("{0C1E5A10-7D3B-4E61-9A5C-1F2E3D4C5B61}");
    static constexpr CLSID kSecond = MakeGuid("{0C1E5A10-7D3B-4E61-9A5C-1F2E3D4C5B62}");
    static constexpr CLSID kOld = MakeGuid("{0C1E5A10-7D3B-4E61-9A5C-1F2E3D4C5B63}");

    void SetUp() override {
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        serve(kFirst, u"QnTest.FirstBrowser", [this] {
            return ComPtr<IUnknown>(static_cast<IDictionaryBrowserApp2*>(
                MakeComObject<RecordingBrowser>(calls, nullptr, "first ").get()));
        });
        serve(kSecond, u"QnTest.SecondBrowser", [this] {
            return ComPtr<IUnknown>(static_cast<IDictionaryBrowserApp2*>(
                MakeComObject<RecordingBrowser>(calls, nullptr, "second ").get()));
        });
        serve(kOld, u"QnTest.OldBrowser", [this] {
            return ComPtr<IUnknown>(
                static_cast<IDictionaryBrowserApp*>(MakeComObject<OldBrowser>(calls).get()));
        });
        connection().Close(true);
    }
    void TearDown() override {
        // No engine lets go of any browser, even one that cannot be hidden.
        setEngine(u"");
        connection().Close(true);
        for (const ServerClass& served : served_)
            UnregisterServerClass(served);
        for (DWORD cookie : cookies_)
            CoRevokeClassObject(cookie);
        CoUninitialize();
    }

    void serve(const CLSID& clsid, const std::u16string& progId,
               std::function<ComPtr<IUnknown>()> make) {
        ServerClass served{clsid, u"Test browser", progId};
        ASSERT_EQ(RegisterInprocServerClass(served, u"/nonexistent/browser.so"), S_OK);
        served_.push_back(served);
        DWORD cookie = 0;
        ASSERT_EQ(CoRegisterClassObject(clsid, MakeComObject<FunctionClassFactory>(make).get(),
                                        CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie),
                  S_OK);
        cookies_.push_back(cookie);
    }

    static DictionaryBrowserConnection& connection() {
        return DictionaryBrowserConnection::Instance();
    }
    void setEngine(const std::u16string& progId) {
        auto description = MakeComObject<BrowserNamingDescription>(progId);
        connection().SetEngine(
            TranslationEngineInfoPtr(static_cast<ITranslationEngineInfo*>(description.get())),
            ComPtr<IDispatch>(
                static_cast<IDictionaryBrowserApp*>(MakeComObject<OldBrowser>(ignored).get())));
    }
    std::vector<std::string> take() {
        std::vector<std::string> taken;
        taken.swap(calls);
        return taken;
    }

    std::vector<std::string> calls;
    std::vector<std::string> ignored;
    std::vector<ServerClass> served_;
    std::vector<DWORD> cookies_;
};

using Calls = std::vector<std::string>;

TEST_F(BrowserConnectionTest, StartsOnRequestAndFollowsTheEnginesBrowser) {
    setEngine(u"");
    EXPECT_FALSE(connection().GetBrowser()) << "no ProgID: nothing starts";

    setEngine(u"QnTest.FirstBrowser");
    EXPECT_EQ(take(), Calls{}) << "the ProgID only";
    EXPECT_TRUE(connection().GetBrowser());
    EXPECT_EQ(take(), (Calls{"first SetPreferencesLocation Varnel|ZtSnapra|DictionaryBrowser "
                             "Preferences",
                             "first SetMainWindow 0", "first SetCaption Varnel Ryx Snapra"}));

    setEngine(u"QnTest.FirstBrowser");
    EXPECT_EQ(take(), Calls{"first SetOptions"}) << "the same browser gets the new options";

    // Hidden: the new browser starts but does not show.
    setEngine(u"QnTest.SecondBrowser");
    EXPECT_EQ(take(), (Calls{"second SetPreferencesLocation Varnel|ZtSnapra|DictionaryBrowser "
                             "Preferences",
                             "second SetMainWindow 0", "second SetCaption Varnel Ryx Snapra",
                             "second SetOptions"}));

    // Shown: the next one shows in its place.
    connection().GetBrowser().query<IDictionaryBrowserApp2>()->Show(1);
    take();
    setEngine(u"QnTest.FirstBrowser");
    EXPECT_EQ(take(), (Calls{"first SetPreferencesLocation Varnel|ZtSnapra|DictionaryBrowser "
                             "Preferences",
                             "first SetMainWindow 0", "first SetCaption Varnel Ryx Snapra",
                             "first SetOptions", "first Show 1"}));

    connection().Close(true);
    EXPECT_EQ(take(), Calls{"first Show 0"});
    EXPECT_FALSE(connection().GetBrowser()) << "forgotten until an engine names one again";
}

TEST_F(BrowserConnectionTest, AnOldBrowserIsHeldButCannotBeHidden) {
    setEngine(u"QnTest.OldBrowser");
    ASSERT_TRUE(connection().GetBrowser());
    setEngine(u"QnTest.OldBrowser");
    EXPECT_EQ(take(), (Calls{"old SetCaption Varnel Ryx Snapra", "old SetOptions"}));
    EXPECT_FALSE(connection().IsBrowserVisible());
    try {
        connection().Close(false);
        ADD_FAILURE() << "closed";
    } catch (const HResultException& e) {
        EXPECT_EQ(e.hr(), E_NOINTERFACE);
    }
}

TEST_F(BrowserConnectionTest, AnUnregisteredBrowserCannotBeFoundAndIsAskedForAgain) {
    setEngine(u"QnTest.NoSuchBrowser");
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            connection().GetBrowser();
            ADD_FAILURE() << "started";
        } catch (const AppletCreationError_CannotBeFound& e) {
            EXPECT_EQ(e.appletName(), "Dictionary Browser");
        }
        EXPECT_EQ(connection().GetProgID(), "QnTest.NoSuchBrowser");
    }
}

TEST_F(WordsTest, AClickOnTheTipHidesItAndReachesThePaneBeneath) {
    translateAndPlace(kThreeSentences, true, u"本", 0);
    const size_t at = PaneGetText(translation(), 0, -1).find(u"本");
    translation().SetSelection(0, 0);
    const QPoint pointer =
        translation().viewport()->mapToGlobal(translation().GetCharWindowLocation(at).center());
    QCursor::setPos(pointer);
    clock += 1000;
    window->CheckHover();
    HoverWnd* tip = window->GetTipWindow();
    ASSERT_TRUE(tip);
    ASSERT_TRUE(tip->geometry().contains(pointer));

    const QPoint local = tip->mapFromGlobal(pointer);
    QMouseEvent press(QEvent::MouseButtonPress, local, pointer, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(tip, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, pointer, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(translation().viewport(), &release);
    EXPECT_FALSE(window->GetTipWindow());
    const size_t caret = translation().GetSelectionStart();
    EXPECT_TRUE(caret == at || caret == at + 1) << caret;
}

} // namespace
