// QnGrabber on a real desktop, as the quick translation window calls it:
// text selected in mousepad (GTK) and in FeatherPad (Qt) comes back from
// GetFrontmostWindowSelection while the clipboard keeps what the user had
// copied; a stopped application fails the call within its bound.

#include "framework/selectionsniffer.h"
#include "platform/com/activation.h"
#include "platform/com/apartment.h"
#include "platform/com/classesroot.h"
#include "platform/com/combstr.h"
#include "platform/com/comptr.h"
#include "platform/testing/coreapplication.h"
#include "platform/testing/virtualdesktop.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <csignal>
#include <filesystem>

namespace {

const std::string kClipboard = "kept on the clipboard";

// Each test gets its own virtual screen, with the grabber registered, COM initialized and a known
// text on the clipboard; grab() then asks the grabber through COM, as a client would.
class GrabberDesktopTest : public testing::Test {
protected:
    void SetUp() override {
        if (!VirtualDesktop::Available() || !std::filesystem::exists("/usr/bin/mousepad") ||
            !std::filesystem::exists("/usr/bin/featherpad") ||
            !std::filesystem::exists("/usr/bin/xclip"))
            GTEST_SKIP() << "Xvfb, openbox, mousepad, featherpad and xclip come from "
                            "scripts/install-deps";
        StartTestCoreApplication();
        screen = std::make_unique<VirtualDesktop>();
        ASSERT_TRUE(screen->ready());
        // Set before the grabber and the editors start, because child processes inherit it and the
        // Qt ones must open their windows on the virtual X screen.
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        ChildProcess registration(QNGRABBER, {"-RegServer"});
        ASSERT_EQ(registration.wait(), 0);
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        // xclip stays in the background to serve the selection, so its output is redirected lest
        // it keep the command's pipe open. printf %s adds no newline, which lets the later
        // comparison be exact.
        CommandOutput("printf %s " + ShellQuoted(kClipboard) +
                      " | xclip -selection clipboard >/dev/null 2>&1");
    }
    void TearDown() override {
        // A skipped SetUp made no screen and did not initialize COM, so there is nothing to undo.
        if (!screen)
            return;
        CoUninitialize();
        screen.reset();
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }

    // What the grabber answers, and how.
    HRESULT grab(std::u16string& text) {
        // The first failing step gives the result; `text` is set once the call itself has been
        // made, whether it succeeded or not.
        ComPtr<ISelectionSniffer> sniffer;
        CLSID clsid{};
        HRESULT result = CLSIDFromProgID(u"QnGrabber.Application", &clsid);
        if (SUCCEEDED(result))
            result = CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IidOf<ISelectionSniffer>,
                                      sniffer.putVoid());
        if (FAILED(result))
            return result;
        ComBstr selection;
        result = sniffer->GetFrontmostWindowSelection(selection.put());
        text = selection.str();
        return result;
    }

    // An editor in front with `words` typed and selected.
    uint32_t editorWithSelection(const std::string& program,
                                 const std::vector<std::string>& arguments,
                                 const std::string& words, ChildProcess*& process) {
        process = &screen->Start(program, arguments);
        // Keys typed by xdotool go to whichever window has the focus, so the editor must be active
        // before the typing starts; 0 tells the test that it never was.
        const uint32_t window = screen->WaitForWindow(process->pid());
        if (!window || !screen->WaitForActive(window))
            return 0;
        CommandOutput("xdotool type --delay 20 " + ShellQuoted(words));
        CommandOutput("xdotool key ctrl+a");
        return window;
    }

    std::unique_ptr<VirtualDesktop> screen;
};

// SetUp has already run the grabber with -RegServer, so the test just reads the descriptions it
// left: both ProgIDs share one, the class key has its own.
TEST_F(GrabberDesktopTest, RegistrationDescribesTheProgIdsAndTheClass) {
    for (const char16_t* progId : {u"QnGrabber.Application", u"QnGrabber.Application.1"})
        EXPECT_EQ(ClassesRoot::ReadDefault(progId), u"Varnel ZtDezerivar Irareda");
    EXPECT_EQ(ClassesRoot::ReadDefault(u"CLSID\\{101179D2-35B1-4660-A4A1-CA0F35879B8A}"),
              u"Varnel ZtDezerivar Irareda Class");
}

TEST_F(GrabberDesktopTest, SelectionsOfAGtkAndAQtEditorComeBackAndTheClipboardStays) {
    struct Case {
        std::string program;
        std::vector<std::string> arguments;
        std::string words;
    };
    // The switches keep each editor in the process started here, since its window is looked up by
    // that process's id.
    const std::vector<Case> cases{
        {"/usr/bin/mousepad", {"--disable-server"}, "Grab this sentence."},
        {"/usr/bin/featherpad", {"--standalone"}, "A Qt editor's words."},
    };
    for (const Case& c : cases) {
        ChildProcess* editor = nullptr;
        ASSERT_NE(editorWithSelection(c.program, c.arguments, c.words, editor), 0u) << c.program;
        std::u16string text;
        EXPECT_EQ(grab(text), S_OK) << c.program;
        EXPECT_EQ(QString::fromStdU16String(text).toStdString(), c.words) << c.program;
        EXPECT_EQ(CommandOutput("xclip -o -selection clipboard"), kClipboard) << c.program;
        screen->Screenshot(std::string(SCREENSHOT_DIR "/grabber_") +
                           std::filesystem::path(c.program).filename().string() + ".png");
        // The negative id signals the editor's whole process group, and SIGKILL leaves it no
        // chance to ask about unsaved text before the next editor starts.
        kill(-editor->pid(), SIGKILL);
    }
}

TEST_F(GrabberDesktopTest, AStoppedApplicationFailsTheGrabAndTheCallerGoesOn) {
    ChildProcess* editor = nullptr;
    ASSERT_NE(
        editorWithSelection("/usr/bin/mousepad", {"--disable-server"}, "Frozen text.", editor), 0u);
    // Stopped after selecting, the editor still owns its window and selection but answers no
    // request, so the grab has to end by its time limit.
    kill(editor->pid(), SIGSTOP);
    QElapsedTimer clock;
    clock.start();
    std::u16string text;
    EXPECT_EQ(grab(text), DISP_E_EXCEPTION);
    EXPECT_LT(clock.elapsed(), 10000) << "bounded, not hung";
    kill(editor->pid(), SIGCONT);
    // The grabber and its caller still work.
    EXPECT_EQ(grab(text), S_OK);
    EXPECT_EQ(text, u"Frozen text.");
}

} // namespace
