// The web translator's icon in the notification area of an X desktop
// (Xvfb, openbox, trayer, the AT-SPI bus): started with "Startup", the
// program shows its icon, whose tooltip is the program's name in the UI
// language the shared preferences give. A picture of the tooltip goes to
// the build folder.

#include "framework/commonpreffiles.h"
#include "platform/testing/accessibleobjects.h"
#include "platform/testing/childprocess.h"
#include "platform/testing/eventually.h"
#include "platform/testing/virtualdesktop.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

namespace {

// The icon program that the proxy program `parent` started; 0 when none.
pid_t iconProgramOf(pid_t parent) {
    std::ifstream children("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) +
                           "/children");
    for (pid_t child; children >> child;) {
        std::ifstream comm("/proc/" + std::to_string(child) + "/comm");
        std::string name;
        if (std::getline(comm, name) && name == "QnPageProxyIcon")
            return child;
    }
    return 0;
}

// Whether the process has ended (a zombie has).
bool ended(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string pidField, name, state;
    return !(stat >> pidField >> name >> state) || state == "Z";
}

class TaskBarIconOnTheDesktop : public testing::Test {
protected:
    void SetUp() override {
        if (!VirtualDesktop::Available(true) || !std::filesystem::exists("/usr/bin/xdotool"))
            GTEST_SKIP() << "Xvfb, openbox, trayer, at-spi2-core and xdotool come from "
                            "scripts/install-deps";
        ASSERT_EQ(ChildProcess(QNPAGEPROXY, {"-RegServer"}).wait(), 0);
        desktop_ = std::make_unique<VirtualDesktop>(
            VirtualDesktop::Options{.accessibility = true, .qtOnX11 = true});
        ASSERT_TRUE(desktop_->ready());
    }
    void TearDown() override {
        desktop_.reset();
        ChildProcess(QNPAGEPROXY, {"-UnregServer"}).wait();
    }

    std::unique_ptr<VirtualDesktop> desktop_;
};

TEST_F(TaskBarIconOnTheDesktop, TheTooltipIsTheNameInTheUILanguage) {
    const struct {
        const char* name;
        const char* current;
        const char* tooltip;
        const char* picture;
    } cases[] = {
        {"Japanese", "Japanese", "Varnel ウェブ翻訳", "webproxy_tray_tooltip.png"},
        {"English", "English", "Varnel Web Translator", nullptr},
    };
    const uint32_t tray = desktop_->trayWindow();
    ASSERT_NE(tray, 0u);
    for (const auto& c : cases) {
        {
            VrCommonPrefsFile prefs;
            prefs.SetLong("UseOSUserDefaultUILanguage", 0);
            prefs.SetString("CurrentUILanguage", c.current);
        }
        ChildProcess& proxy = desktop_->Start(QNPAGEPROXY, {"-Startup"});
        pid_t icon = 0;
        ASSERT_TRUE(Eventually([&] { return (icon = iconProgramOf(proxy.pid())) != 0; }))
            << c.name << ": the running proxy shows no icon";
        const uint32_t embedded = desktop_->WaitForDescendant(tray, icon, 30000);
        ASSERT_NE(embedded, 0u) << c.name << ": the icon is embedded in the tray";
        // Where the tray placed it once it is done placing it.
        ASSERT_TRUE(Eventually([&] {
            return desktop_->WindowGeometry(tray).contains(desktop_->WindowGeometry(embedded));
        }));
        // The mouse comes to rest on the icon, and its tooltip shows.
        const QPoint place = desktop_->WindowGeometry(embedded).center();
        CommandOutput("xdotool mousemove " + std::to_string(place.x() - 4) + " " +
                      std::to_string(place.y()) + " mousemove " + std::to_string(place.x()) + " " +
                      std::to_string(place.y()));
        EXPECT_NE(desktop_->WaitForPopup(icon), 0u) << c.name << ": the tooltip shows";
        const std::optional<AccessibleObject> tooltip =
            WaitForAccessible(icon, "tool tip", "Varnel");
        ASSERT_TRUE(tooltip) << c.name;
        EXPECT_EQ(tooltip->name.toStdString(), c.tooltip) << c.name;
        if (c.picture)
            desktop_->Screenshot(std::string(SCREENSHOT_DIR) + "/" + c.picture);
        CommandOutput("xdotool mousemove 0 0");
        // The icon ends with the proxy.
        kill(proxy.pid(), SIGTERM);
        EXPECT_TRUE(proxy.waitFor(10000).has_value()) << c.name;
        EXPECT_TRUE(Eventually([&] { return ended(icon); })) << c.name;
    }
}

} // namespace
