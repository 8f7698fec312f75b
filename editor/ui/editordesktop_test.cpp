// The editor as a user meets it on an X desktop: a virtual X server without
// a window manager, the editor started on it, English typed into a new
// document through XTest and translated, the workspace saved through the
// Save dialog, the editor quit through its menu and started again on that
// file, which still holds the text and its translation. Pictures of the
// screen go to the build folder.

#include "editor/document/workspacecontent.h"
#include "platform/storage/teststorage.h"
#include "platform/testing/childprocess.h"
#include "platform/testing/tempdir.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kTimeoutMs = 30000;

// The output of a shell command, without its last line feed.
std::string output(const std::string& command) {
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t read;
        while ((read = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            text.append(buffer, read);
        pclose(pipe);
    }
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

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

std::string quoted(const std::string& text) {
    std::string result = "'";
    for (char c : text)
        result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return result + "'";
}

// A virtual X server on a display number it picks itself and tells through
// a pipe once it takes connections: two tests that picked the same free
// number would otherwise share one display and type into each other's windows.
class VirtualDisplay {
public:
    VirtualDisplay() {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0)
            return;
        // The server writes to its end.
        fcntl(ends[1], F_SETFD, 0);
        server_ = std::make_unique<ChildProcess>(
            "/usr/bin/Xvfb",
            std::vector<std::string>{"-displayfd", std::to_string(ends[1]), "-screen", "0",
                                     "1024x768x24", "-nolisten", "tcp"});
        close(ends[1]);
        const std::string number = readLine(ends[0]);
        close(ends[0]);
        if (!server_->started() || number.empty())
            server_.reset();
        else
            name_ = ":" + number;
    }

    bool ready() const { return server_ != nullptr; }
    const std::string& name() const { return name_; }

private:
    // The first line written to `fd`, or empty when it closes first or takes too long.
    static std::string readLine(int fd) {
        std::string line;
        pollfd wait{fd, POLLIN, 0};
        char c;
        while (poll(&wait, 1, kTimeoutMs) > 0 && read(fd, &c, 1) == 1) {
            if (c == '\n')
                return line;
            line += c;
        }
        return {};
    }

    std::unique_ptr<ChildProcess> server_;
    std::string name_;
};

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
        display = std::make_unique<VirtualDisplay>();
        ASSERT_TRUE(display->ready());
        setenv("DISPLAY", display->name().c_str(), 1);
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
        return output("timeout " + std::to_string(kTimeoutMs / 1000) +
                      " xdotool search --sync --all --onlyvisible --pid " +
                      std::to_string(editor.pid()) + " --name " + quoted(name) +
                      " 2>/dev/null | head -n 1");
    }

    // Gives the window the keyboard focus, as a click into it would.
    static void focus(const std::string& window) { output("xdotool windowfocus --sync " + window); }

    // Whether `window` has the keyboard focus by now: a window shows before
    // it takes the focus.
    static bool focused(const std::string& window) {
        return eventually([&] { return output("xdotool getwindowfocus") == window; });
    }

    // To the window that has the focus.
    static void keys(const std::string& sequence) { output("xdotool key --delay 50 " + sequence); }

    static void type(const std::string& text) { output("xdotool type --delay 20 " + quoted(text)); }

    void picture(const std::string& file) {
        QCoreApplication::processEvents();
        const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
        EXPECT_TRUE(shot.save(QString::fromStdString(std::string(SCREENSHOT_DIR "/") + file)));
    }

    // The Save dialog that `command` opens takes the name typed into it, and
    // the workspace is saved under it in the folder the dialog shows.
    static void saveThroughDialog(const ChildProcess& editor, const std::string& command,
                                  const std::string& name) {
        keys(command);
        const std::string save = window(editor, "保存|Save As");
        ASSERT_FALSE(save.empty()) << "the Save dialog shows";
        ASSERT_TRUE(focused(save)) << "the Save dialog takes the focus";
        // The extension comes by itself.
        type(name);
        keys("Return");
        EXPECT_FALSE(window(editor, name + ".twk").empty()) << "the window shows the new name";
    }

    // Quits through File, Exit: the mnemonics are the same in both languages.
    static void quit(const std::string& window, ChildProcess& editor) {
        focus(window);
        keys("alt+f x");
        EXPECT_EQ(editor.waitFor(kTimeoutMs), std::optional<int>(0)) << "the editor ended";
    }

    TempDir home{"editor-desktop"};
    std::unique_ptr<VirtualDisplay> display;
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
        std::unique_ptr<ChildProcess> editor = start({workspace.string()});
        ASSERT_TRUE(editor->started());
        const std::string main = window(*editor, "smoke.twk");
        ASSERT_FALSE(main.empty()) << "the editor opens the workspace named on its command line";
        picture("editor_desktop_reopened.png");
        // What the reopened window holds, saved under another name.
        focus(main);
        saveThroughDialog(*editor, "alt+f a", "again");
        EXPECT_EQ(saved(home / "again.twk"), typed);
        quit(main, *editor);
    }
}

} // namespace
