// The options window as a user meets it on a desktop (a virtual X server
// with a window manager): the options command starts the program beside
// the web translator's, its window comes up holding none of the starter's
// sockets, comes back when started again, takes what the user types and
// ends with Enter. A picture of it goes to the build folder.

#include "framework/commonpreffiles.h"
#include "platform/net/winsock.h"
#include "platform/testing/virtualdesktop.h"
#include "webproxy/server/httpproxyprefs.h"
#include "webproxy/server/optionsapplet.h"

#include <gtest/gtest.h>

#include <QImage>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <thread>

namespace {

// The descriptors of a process that name the socket with this inode.
int descriptorsOf(int processId, ino_t socketInode) {
    const std::string wanted = "socket:[" + std::to_string(socketInode) + "]";
    int found = 0;
    std::error_code error;
    for (const auto& entry :
         std::filesystem::directory_iterator("/proc/" + std::to_string(processId) + "/fd", error)) {
        std::error_code unreadable;
        if (std::filesystem::read_symlink(entry.path(), unreadable).string() == wanted)
            ++found;
    }
    return found;
}

// Until the window shows more than one colour (bounded); its picture goes
// to `name` in the build folder.
bool painted(VirtualDesktop& desktop, uint32_t window, const std::string& name) {
    const std::string path = std::string(SCREENSHOT_DIR) + "/" + name;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end) {
        const QRect place = desktop.WindowGeometry(window);
        if (!desktop.Screenshot(path))
            return false;
        const QImage picture = QImage(QString::fromStdString(path)).copy(place);
        picture.save(QString::fromStdString(path));
        for (int y = 0; y < picture.height(); y += 4) {
            for (int x = 0; x < picture.width(); x += 4) {
                if (picture.pixel(x, y) != picture.pixel(0, 0))
                    return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

TEST(OptionsProgram, TheOptionsCommandOpensAWindowThatSavesWhatIsTyped) {
    if (!VirtualDesktop::Available())
        GTEST_SKIP() << "the virtual desktop's programs come from scripts/install-deps";
    VirtualDesktop desktop;
    ASSERT_TRUE(desktop.ready());
    VrCommonPrefsFile common;
    common.SetLong("UseOSUserDefaultUILanguage", 0);
    common.SetString("CurrentUILanguage", "English");
    HTTPProxyMainPrefFile().DeleteValue("ProxyBasedTranslationPort");
    setenv("QT_QPA_PLATFORM", "xcb", 1);

    // A listener of the starter's, as the proxy's own is.
    const SOCKET listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 1), 0);
    struct stat listenerFile {};
    ASSERT_EQ(fstat(listener, &listenerFile), 0);

    OpenOptions();
    const uint32_t window = desktop.WaitForWindow(0, "Varnel Web Translator Options");
    ASSERT_NE(window, 0u) << "the options window shows";
    const int program = desktop.WindowProcess(window);
    ASSERT_GT(program, 0);
    EXPECT_EQ(descriptorsOf(program, listenerFile.st_ino), 0);
    closesocket(listener);

    // Another start brings the one window back instead of opening a second.
    CommandOutput("xdotool windowminimize " + std::to_string(window));
    ASSERT_TRUE(desktop.WaitForHidden(window));
    OpenOptions();
    EXPECT_EQ(desktop.WaitForWindow(0, "Varnel Web Translator Options"), window);
    ASSERT_TRUE(desktop.WaitForActive(window));
    EXPECT_TRUE(painted(desktop, window, "webproxy-options-desktop.png"));

    // The port field has the focus as the window opens.
    CommandOutput("xdotool key --delay 60 ctrl+a");
    CommandOutput("xdotool type --delay 60 9123");
    CommandOutput("xdotool key --delay 60 Return");
    ASSERT_TRUE(desktop.WaitForHidden(window)) << "OK closes it";
    EXPECT_EQ(ReadProxyPrefValues().proxyBasedTranslationPort, 9123);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

} // namespace
