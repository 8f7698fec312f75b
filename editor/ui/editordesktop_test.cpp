// The editor as a user meets it on an X desktop: a virtual X server without
// a window manager, the editor started on it, English typed into a new
// document through XTest and translated, the workspace saved through the
// Save dialog, the editor quit through its menu and started again on that
// file beside another editor: the file still holds the text and its
// translation. With a window manager, a document printed through the Print
// dialog stays the active one, and the main window's title shows the share
// of a long save or open only while it runs.
// Pictures of the screen go to the build folder.

#include "editor/document/sentencedatabase_testing.h"
#include "editor/document/workspacecontent.h"
#include "platform/storage/teststorage.h"
#include "platform/testing/childprocess.h"
#include "platform/testing/tempdir.h"
#include "platform/testing/virtualdesktop.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kTimeoutMs = 30000;

// Looks again every 50 ms until `holds`; false when it still does not after
// the time-out.
bool eventually(const std::function<bool()>& holds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimeoutMs);
    while (!holds()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

struct Sentences {
    std::u16string source;
    std::vector<std::u16string> translations;
    bool operator==(const Sentences&) const = default;
};

void PrintTo(const Sentences& sentences, std::ostream* out) {
    const auto utf8 = [](const std::u16string& text) {
        return QString::fromStdU16String(text).toStdString();
    };
    *out << '"' << utf8(sentences.source) << "\" translated as";
    for (const std::u16string& translation : sentences.translations)
        *out << " \"" << utf8(translation) << '"';
}

// What our own workspace code reads from a saved workspace: the whole source
// text and each sentence's translation; nothing when the file does not read.
// It reads a copy, so that the editor may save over the file meanwhile.
std::optional<Sentences> saved(const std::filesystem::path& workspace) {
    const std::filesystem::path copy = workspace.string() + ".read";
    std::error_code error;
    if (!std::filesystem::copy_file(workspace, copy,
                                    std::filesystem::copy_options::overwrite_existing, error))
        return std::nullopt;
    std::shared_ptr<Storage> root;
    WorkspaceContent content;
    if (FAILED(StgOpenStorage(copy, kReadRootMode, &root)) || !ReadWorkspaceContent(*root, content))
        return std::nullopt;
    Sentences sentences;
    for (int32_t i = 0; i < content.db.GetSentenceCount(); ++i) {
        const SentenceInfo& sentence = content.db.GetSentence(i);
        sentences.source += sentence.GetSrcText();
        sentences.translations.push_back(sentence.GetTrgText());
    }
    return sentences;
}

class EditorDesktopTest : public testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists("/usr/bin/Xvfb") ||
            !std::filesystem::exists("/usr/bin/xdotool"))
            GTEST_SKIP() << "Xvfb and xdotool come from scripts/install-deps";
        VirtualDesktop::Options options;
        options.windowManager = windowManager;
        display = std::make_unique<VirtualDesktop>(options);
        ASSERT_TRUE(display->ready());
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        static int argc = 1;
        static char name[] = "editor_desktop_test";
        static char* argv[] = {name, nullptr};
        screen = std::make_unique<QGuiApplication>(argc, argv);
    }

    void TearDown() override {
        screen.reset();
        display.reset();
    }

    // The editor, started in the home folder as the desktop starts it.
    std::unique_ptr<ChildProcess> start(const std::vector<std::string>& arguments) {
        const std::filesystem::path here = std::filesystem::current_path();
        std::filesystem::current_path(home.path());
        auto editor = std::make_unique<ChildProcess>(EDITOR_PROGRAM, arguments);
        std::filesystem::current_path(here);
        return editor;
    }

    // The first visible window of the editor whose name matches `name`;
    // empty when none shows in time. Without --all a search takes any window
    // of the process, whatever its name.
    static std::string window(const ChildProcess& editor, const std::string& name) {
        return CommandOutput("timeout " + std::to_string(kTimeoutMs / 1000) +
                             " xdotool search --sync --all --onlyvisible --pid " +
                             std::to_string(editor.pid()) + " --name " + ShellQuoted(name) +
                             " 2>/dev/null | head -n 1");
    }

    // Gives the window the keyboard focus, as a click into it would.
    static void focus(const std::string& window) {
        CommandOutput("xdotool windowfocus --sync " + window);
    }

    // Whether `window` has the keyboard focus by now: a window shows before
    // it takes the focus.
    static bool focused(const std::string& window) {
        return eventually([&] { return CommandOutput("xdotool getwindowfocus") == window; });
    }

    // To the window that has the focus.
    static void keys(const std::string& sequence) {
        CommandOutput("xdotool key --delay 50 " + sequence);
    }

    // The editor's visible windows: a menu that opens is one more.
    static size_t visibleWindows(const ChildProcess& editor) {
        std::istringstream found(CommandOutput("xdotool search --onlyvisible --pid " +
                                               std::to_string(editor.pid()) + " 2>/dev/null"));
        size_t count = 0;
        for (std::string id; found >> id;)
            ++count;
        return count;
    }

    // A command's keys. A menu's mnemonic and an item ("alt+f a") wait for
    // the menu to show between them: an item's key that comes before the
    // menu takes the keyboard goes into the document.
    static void give(const ChildProcess& editor, const std::string& command) {
        const size_t space = command.find(' ');
        if (!command.starts_with("alt+") || space == std::string::npos) {
            keys(command);
            return;
        }
        const size_t before = visibleWindows(editor);
        keys(command.substr(0, space));
        EXPECT_TRUE(eventually([&] { return visibleWindows(editor) > before; }))
            << "the menu shows";
        keys(command.substr(space + 1));
    }

    static void type(const std::string& text) {
        CommandOutput("xdotool type --delay 20 " + ShellQuoted(text));
    }

    void picture(const std::string& file) {
        QCoreApplication::processEvents();
        const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
        EXPECT_TRUE(shot.save(QString::fromStdString(std::string(SCREENSHOT_DIR "/") + file)));
    }

    // The Save dialog that `command` opens takes the name typed into it, and
    // the workspace is saved under it in the folder the dialog shows.
    // `whileOpen` looks at the desktop while the dialog waits for the name.
    static void saveThroughDialog(const ChildProcess& editor, const std::string& command,
                                  const std::string& name,
                                  const std::function<void()>& whileOpen = {}) {
        give(editor, command);
        const std::string save = window(editor, "保存|Save As");
        ASSERT_FALSE(save.empty()) << "the Save dialog shows";
        ASSERT_TRUE(focused(save)) << "the Save dialog takes the focus";
        if (whileOpen)
            whileOpen();
        // The extension comes by itself.
        type(name);
        keys("Return");
        EXPECT_FALSE(window(editor, name + ".twk").empty()) << "the window shows the new name";
    }

    // Quits through File, Exit: the mnemonics are the same in both languages.
    // A save still under way refuses it: asked again until the editor ends.
    static void quit(const std::string& window, ChildProcess& editor) {
        std::optional<int> ended;
        EXPECT_TRUE(eventually([&] {
            focus(window);
            give(editor, "alt+f x");
            ended = editor.waitFor(5000);
            return ended.has_value();
        })) << "the editor ended";
        EXPECT_EQ(ended, std::optional<int>(0));
    }

    // The main window's title once it names `document` and no share done.
    static std::string titleNaming(const std::string& window, const std::string& document) {
        std::string title;
        eventually([&] {
            title = CommandOutput("xdotool getwindowname " + window);
            return title.find(document) != std::string::npos && !title.starts_with('[');
        });
        return title;
    }

    // A workspace of two sentences whose flags stream is cut short: it opens,
    // and the error window names the damage.
    void damageWorkspace(const std::filesystem::path& path) {
        {
            WorkspaceContent content;
            Load(content.db, {{u"Good dog. ", u"良い犬。"}, {u"Bad cat.", u"悪い猫。"}});
            std::shared_ptr<Storage> root;
            EXPECT_EQ(StgCreateDocfile(path, kCreateRootMode, &root), S_OK);
            WriteWorkspaceContent(*root, content);
        }
        std::shared_ptr<Storage> root;
        EXPECT_EQ(StgOpenStorage(path, kOpenRootMode, &root), S_OK);
        std::vector<BYTE> flags;
        EXPECT_EQ(ReadWholeStream(*root, u"SentenceInfoState", &flags), S_OK);
        ASSERT_GT(flags.size(), 1u);
        flags.pop_back();
        EXPECT_EQ(WriteWholeStream(*root, u"SentenceInfoState", flags), S_OK);
        EXPECT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    }

    // `upper` belongs to `owner`: transient for it, and stacked above it
    // once both show.
    void expectAbove(const std::string& upper, const std::string& owner) {
        unsigned long transient = 0;
        const std::string property = CommandOutput("xprop -id " + upper + " WM_TRANSIENT_FOR");
        EXPECT_EQ(
            std::sscanf(property.c_str(), "WM_TRANSIENT_FOR(WINDOW): window id # %lx", &transient),
            1)
            << property;
        EXPECT_EQ(std::to_string(transient), owner);
        EXPECT_TRUE(eventually([&] {
            return display->StackedAbove(uint32_t(std::stoul(upper)), uint32_t(std::stoul(owner)));
        })) << "stacked under the window it belongs to";
    }

    // A workspace opened from the command line that is damaged, and one
    // refused: the error window and the alert each show above the main
    // window, which raises itself once the workspace is read.
    void windowsShowAboveTheMainWindow(const std::string& pictures) {
        const std::filesystem::path damaged = home / "damaged.twk";
        damageWorkspace(damaged);
        {
            std::unique_ptr<ChildProcess> editor = start({damaged.string()});
            ASSERT_TRUE(editor->started());
            const std::string main = window(*editor, "damaged.twk");
            ASSERT_FALSE(main.empty()) << "the main window shows the workspace";
            const std::string errors =
                window(*editor, "翻訳エンジンエラー|Translation Engine Errors");
            ASSERT_FALSE(errors.empty()) << "the error window shows";
            EXPECT_FALSE(titleNaming(main, "damaged.twk").starts_with('['));
            expectAbove(errors, main);
            picture(pictures + "_errors.png");
            quit(main, *editor);
        }
        const std::filesystem::path refused = home / "refused.twk";
        {
            std::shared_ptr<Storage> root;
            ASSERT_EQ(StgCreateDocfile(refused, kCreateRootMode, &root), S_OK);
            ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
        }
        std::unique_ptr<ChildProcess> editor = start({refused.string()});
        ASSERT_TRUE(editor->started());
        const std::string main = window(*editor, "対訳エディター");
        ASSERT_FALSE(main.empty()) << "the main window shows";
        const std::string alert = window(*editor, "エラー|Error");
        ASSERT_FALSE(alert.empty()) << "the alert shows";
        expectAbove(alert, main);
        picture(pictures + "_alert.png");
        // A start on a file that does not open ends once the user has read why.
        focus(alert);
        keys("Return");
        EXPECT_TRUE(editor->waitFor(kTimeoutMs).has_value()) << "the editor ended";
    }

    bool windowManager = false;
    TempDir home{"editor-desktop"};
    std::unique_ptr<VirtualDesktop> display;
    std::unique_ptr<QGuiApplication> screen;
};

TEST_F(EditorDesktopTest, TranslatesTypedTextSavesItAndOpensItAgain) {
    const Sentences typed{u"Good dog. Bad cat.", {u"良い犬。", u"悪い猫。"}};
    const std::filesystem::path workspace = home / "smoke.twk";
    {
        std::unique_ptr<ChildProcess> editor = start({});
        ASSERT_TRUE(editor->started());
        // Started with nothing to open, the editor shows a new document.
        const std::string main = window(*editor, "1]");
        ASSERT_FALSE(main.empty()) << "the main window shows a new document";
        picture("editor_desktop_new.png");

        // Ctrl+N: a second document, the active one, its source pane ready
        // for typing.
        focus(main);
        keys("ctrl+n");
        ASSERT_FALSE(window(*editor, "2]").empty());
        type("Good dog. Bad cat.");
        picture("editor_desktop_typed.png");
        // Ctrl+T: Translate All.
        keys("ctrl+t");

        saveThroughDialog(*editor, "ctrl+s", "smoke");
        picture("editor_desktop_saved.png");
        ASSERT_TRUE(std::filesystem::exists(workspace));
        // The translation comes in the background: saved again until the
        // workspace holds it.
        EXPECT_TRUE(eventually([&] {
            focus(main);
            keys("ctrl+s");
            return saved(workspace) == typed;
        })) << testing::PrintToString(saved(workspace));
        picture("editor_desktop_translated.png");
        // Nothing is left unsaved: the editor ends without a question.
        quit(main, *editor);
    }
    {
        // Another editor the user started runs meanwhile: the one started on
        // the file opens it in a window of its own.
        std::unique_ptr<ChildProcess> other = start({});
        ASSERT_TRUE(other->started());
        const std::string otherMain = window(*other, "1]");
        ASSERT_FALSE(otherMain.empty());
        std::unique_ptr<ChildProcess> editor = start({workspace.string()});
        ASSERT_TRUE(editor->started());
        const std::string main = window(*editor, "smoke.twk");
        ASSERT_FALSE(main.empty()) << "the editor opens the workspace named on its command line";
        // Its panes are laid out after the window names it, and a save asked
        // for before the open ends is refused.
        EXPECT_FALSE(titleNaming(main, "smoke.twk").starts_with('['));
        picture("editor_desktop_reopened.png");
        // What the reopened window holds, saved under another name.
        focus(main);
        saveThroughDialog(*editor, "alt+f a", "again");
        EXPECT_EQ(saved(home / "again.twk"), typed);
        quit(main, *editor);
        quit(otherMain, *other);
    }
}

// Typed text split into sentences and translated, all selected and replaced
// by one key: no alert, and once the scan has taken the emptied sentences
// away, one Ctrl+Z gives the text and its sentences back, and Ctrl+T
// translates them again.
TEST_F(EditorDesktopTest, SelectAllAndOneKeyAreUndoneAfterTheScan) {
    const std::u16string text = u"Good dog. Bad cat. The train was late.";
    const std::filesystem::path workspace = home / "undo.twk";
    std::unique_ptr<ChildProcess> editor = start({});
    ASSERT_TRUE(editor->started());
    const std::string main = window(*editor, "1]");
    ASSERT_FALSE(main.empty()) << "the main window shows a new document";
    focus(main);
    type(QString::fromStdU16String(text).toStdString());
    keys("ctrl+t");
    saveThroughDialog(*editor, "ctrl+s", "undo");
    // Saved again until the workspace holds what is awaited, and not once
    // more after that: the keys that come next meet no save begun for
    // nothing.
    auto savedWhen = [&](const std::function<bool(const Sentences&)>& holds) {
        return eventually([&] {
            const std::optional<Sentences> sentences = saved(workspace);
            if (sentences && holds(*sentences))
                return true;
            focus(main);
            keys("ctrl+s");
            return false;
        });
    };
    auto translated = [&](const Sentences& s) {
        return s.source == text && s.translations.size() == 3 &&
               std::none_of(s.translations.begin(), s.translations.end(),
                            [](const std::u16string& t) { return t.empty(); });
    };
    ASSERT_TRUE(savedWhen(translated)) << testing::PrintToString(saved(workspace));
    const Sentences typed = *saved(workspace);
    struct Case {
        const char* name;
        const char* key;
        std::u16string left;
    };
    for (const Case& c : {Case{"Return", "Return", u"\n"}, Case{"Delete", "Delete", u""},
                          Case{"a letter", "x", u"x"}}) {
        SCOPED_TRACE(c.name);
        focus(main);
        keys(std::string("ctrl+a ") + c.key);
        EXPECT_TRUE(savedWhen([&](const Sentences& s) {
            return s.source == c.left && s.translations.size() == 1;
        })) << testing::PrintToString(saved(workspace));
        EXPECT_EQ(visibleWindows(*editor), 1u) << "no alert";
        if (c.key == std::string("x"))
            picture("editor_desktop_select_all_replaced.png");
        focus(main);
        keys("ctrl+z");
        EXPECT_TRUE(savedWhen([&](const Sentences& s) {
            return s.source == typed.source && s.translations.size() == 3;
        })) << testing::PrintToString(saved(workspace));
        if (c.key == std::string("x"))
            picture("editor_desktop_undone.png");
        focus(main);
        keys("ctrl+t");
        EXPECT_TRUE(savedWhen([&](const Sentences& s) { return s == typed; }))
            << testing::PrintToString(saved(workspace));
        EXPECT_EQ(visibleWindows(*editor), 1u) << "no alert";
    }
    quit(main, *editor);
}

TEST_F(EditorDesktopTest, WindowsThatBelongToTheMainWindowShowAboveIt) {
    windowsShowAboveTheMainWindow("editor_desktop_above");
}

class EditorManagedDesktopTest : public EditorDesktopTest {
protected:
    EditorManagedDesktopTest() { windowManager = true; }
};

// On a first start the main window's title bar, which the window manager
// draws above it, is on the screen: the window can be moved by it.
TEST_F(EditorManagedDesktopTest, TheFirstStartShowsTheTitleBar) {
    std::unique_ptr<ChildProcess> editor = start({});
    ASSERT_TRUE(editor->started());
    const std::string main = window(*editor, "1]");
    ASSERT_FALSE(main.empty()) << "the main window shows a new document";
    ASSERT_TRUE(focused(main));
    // Left, right, top and bottom, as the window manager frames it.
    const std::string extents = CommandOutput("xprop -id " + main + " _NET_FRAME_EXTENTS");
    int left = 0;
    int right = 0;
    int top = 0;
    ASSERT_EQ(std::sscanf(extents.c_str(), "_NET_FRAME_EXTENTS(CARDINAL) = %d, %d, %d", &left,
                          &right, &top),
              3)
        << extents;
    const QRect inside = display->WindowGeometry(uint32_t(std::stoul(main)));
    EXPECT_GE(inside.top() - top, 0) << "the title bar starts above the screen";
    EXPECT_GE(inside.left() - left, 0);
    picture("editor_desktop_first_start.png");
    quit(main, *editor);
}

// Printing disables the main window while the job runs; once it is done,
// the window manager hands the activation back and the document that was
// printed, not the first one, is active and takes what the user types.
TEST_F(EditorManagedDesktopTest, ThePrintedDocumentStaysActiveAndFocused) {
    std::unique_ptr<ChildProcess> editor = start({});
    ASSERT_TRUE(editor->started());
    const std::string main = window(*editor, "1]");
    ASSERT_FALSE(main.empty()) << "the main window shows a new document";
    focus(main);
    // Three documents; the last one is active.
    keys("ctrl+n ctrl+n");
    ASSERT_FALSE(window(*editor, "3]").empty());

    keys("ctrl+p");
    const std::string print = window(*editor, "Print|印刷");
    ASSERT_FALSE(print.empty()) << "the Print dialog shows";
    ASSERT_TRUE(focused(print)) << "the Print dialog takes the focus";
    // Without a printer the dialog prints to a PDF file in the home folder
    // (the working folder lies outside it).
    keys("Return");
    const std::filesystem::path printed = display->home() / "print.pdf";
    ASSERT_TRUE(eventually([&] {
        return CommandOutput("tail -c 8 " + ShellQuoted(printed.string()) + " 2>/dev/null")
                   .find("%%EOF") != std::string::npos;
    })) << "the document is printed to "
        << printed;
    // The job is over once the editor shows only its main window again and
    // the window manager has given it the focus back.
    ASSERT_TRUE(eventually([&] {
        return CommandOutput("xdotool search --all --onlyvisible --pid " +
                             std::to_string(editor->pid()) + " --name . 2>/dev/null") == main;
    }));
    ASSERT_TRUE(focused(main));
    picture("editor_desktop_printed.png");

    // What is typed now goes to the printed document, which Save saves.
    type("Printed dog.");
    saveThroughDialog(*editor, "ctrl+s", "printed", [&] {
        EXPECT_TRUE(CommandOutput("xdotool getwindowname " + main).ends_with("3]"))
            << CommandOutput("xdotool getwindowname " + main);
    });
    const std::optional<Sentences> text = saved(home / "printed.twk");
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(text->source, u"Printed dog.");
    quit(main, *editor);
}

// With a window manager too.
TEST_F(EditorManagedDesktopTest, WindowsThatBelongToTheMainWindowShowAboveIt) {
    windowsShowAboveTheMainWindow("editor_desktop_managed_above");
}

// Opening a large workspace and saving it under another name while a
// document is maximised show the share done before the title; after, the
// title is the program's name and the maximised document's, once.
TEST_F(EditorManagedDesktopTest, TheTitleShowsTheShareOnlyWhileAWorkspaceOpensOrSaves) {
    {
        WorkspaceContent content;
        std::vector<SentencePair> sentences;
        for (int i = 0; i < 20000; ++i)
            sentences.emplace_back(u"Sentence " + std::u16string(150, u'a') + u". ",
                                   u"文 " + std::u16string(100, u'訳'));
        Load(content.db, sentences);
        std::shared_ptr<Storage> root;
        ASSERT_EQ(StgCreateDocfile(home / "large.twk", kCreateRootMode, &root), S_OK);
        WriteWorkspaceContent(*root, content);
    }
    std::unique_ptr<ChildProcess> editor = start({});
    ASSERT_TRUE(editor->started());
    const std::string main = window(*editor, "1]");
    ASSERT_FALSE(main.empty()) << "the main window shows a new document";
    // Every title the window shows, as the window manager reads it.
    const std::filesystem::path titles = home / "titles.txt";
    ChildProcess spy("/usr/bin/xprop", {"-id", main, "-spy", "_NET_WM_NAME"},
                     ChildProcess::Options{false, titles.string()});
    const std::string name = "対訳エディター";

    focus(main);
    keys("ctrl+o");
    const std::string open = window(*editor, "開く|Open");
    ASSERT_FALSE(open.empty()) << "the Open dialog shows";
    ASSERT_TRUE(focused(open));
    type("large.twk");
    keys("Return");
    EXPECT_EQ(titleNaming(main, "large.twk"), name + " - [large.twk]");
    picture("editor_desktop_opened_large.png");
    focus(main);
    saveThroughDialog(*editor, "alt+f a", "again");
    EXPECT_EQ(titleNaming(main, "again.twk"), name + " - [again.twk]");

    const std::string shown = CommandOutput("cat " + ShellQuoted(titles.string()));
    EXPECT_NE(shown.find("%] " + name + " - ["), std::string::npos) << shown;
    quit(main, *editor);
}

} // namespace
