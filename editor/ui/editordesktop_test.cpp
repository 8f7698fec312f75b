// The editor as a user meets it on an X desktop: a virtual X server without
// a window manager, the editor started on it, keys typed through XTest,
// a workspace saved through the Save dialog, the editor quit through its
// menu and started again on that file. Pictures of the screen go to the
// build folder.

#include "platform/testing/childprocess.h"
#include "platform/testing/tempdir.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>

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

    // The first visible window of the editor whose name holds `name`; empty
    // when none shows in time.
    static std::string window(const ChildProcess& editor, const std::string& name) {
        return output("timeout " + std::to_string(kTimeoutMs / 1000) +
                      " xdotool search --sync --onlyvisible --pid " + std::to_string(editor.pid()) +
                      " --name " + quoted(name) + " 2>/dev/null | head -n 1");
    }

    // Gives the window the keyboard focus, as a click into it would.
    static void focus(const std::string& window) { output("xdotool windowfocus --sync " + window); }

    // To the window that has the focus: a dialog has it as it opens.
    static void keys(const std::string& sequence) { output("xdotool key --delay 50 " + sequence); }

    static void type(const std::string& text) { output("xdotool type --delay 20 " + quoted(text)); }

    void picture(const std::string& file) {
        QCoreApplication::processEvents();
        const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
        EXPECT_TRUE(shot.save(QString::fromStdString(std::string(SCREENSHOT_DIR "/") + file)));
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

TEST_F(EditorDesktopTest, SavesAWorkspaceAndOpensItAgain) {
    const std::string workspace = (home / "smoke.twk").string();
    {
        ChildProcess editor(EDITOR_PROGRAM, {});
        ASSERT_TRUE(editor.started());
        // Started with nothing to open, the editor shows a new document.
        const std::string main = window(editor, "1]");
        ASSERT_FALSE(main.empty()) << "the main window shows a new document";
        picture("editor_desktop_new.png");

        // Ctrl+N: a second document, the active one.
        focus(main);
        keys("ctrl+n");
        EXPECT_FALSE(window(editor, "2]").empty());

        // Ctrl+S asks for a name; the extension comes by itself.
        keys("ctrl+s");
        const std::string save = window(editor, "保存");
        ASSERT_FALSE(save.empty()) << "the Save dialog shows";
        type((home / "smoke").string());
        picture("editor_desktop_save.png");
        keys("Return");
        EXPECT_FALSE(window(editor, "smoke.twk").empty());
        EXPECT_TRUE(std::filesystem::exists(workspace));
        // Nothing is left unsaved: the editor ends without a question.
        quit(main, editor);
    }
    {
        ChildProcess editor(EDITOR_PROGRAM, {workspace});
        ASSERT_TRUE(editor.started());
        const std::string main = window(editor, "smoke.twk");
        ASSERT_FALSE(main.empty()) << "the editor opens the workspace named on its command line";
        picture("editor_desktop_reopened.png");
        quit(main, editor);
    }
}

} // namespace
