/*
 * Exercises the log-on entries in a temporary configuration directory, so the user's own start
 * list is not touched. The fixture points XDG_CONFIG_HOME there before a test and unsets it
 * afterwards.
 */
#include "windowparts/runappprefile.h"

#include "platform/testing/tempdir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

class RunEntryTest : public testing::Test {
protected:
    void SetUp() override { setenv("XDG_CONFIG_HOME", config_.path().c_str(), 1); }
    void TearDown() override { unsetenv("XDG_CONFIG_HOME"); }

    // A missing file gives an empty text, so a search in it finds nothing.
    std::string entryText(const std::string& name) {
        std::ifstream file(std::filesystem::path(config_.path()) / "autostart" /
                           (name + ".desktop"));
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    TempDir config_{"run-entries"};
};

TEST_F(RunEntryTest, EnablingWritesAQuotedCommandAndDisablingRemovesIt) {
    EXPECT_FALSE(RunEntryExists("QnKeyra"));
    SetRunEntry("QnKeyra", " /Startup", true);
    ASSERT_TRUE(RunEntryExists("QnKeyra"));
    std::string command;
    ASSERT_TRUE(RunAppPrefFile().GetString("QnKeyra", command));
    EXPECT_NE(command.find("/Startup"), std::string::npos) << command;
    EXPECT_NE(entryText("QnKeyra").find("Exec="), std::string::npos);

    SetRunEntry("QnKeyra", " /Startup", false);
    EXPECT_FALSE(RunEntryExists("QnKeyra"));
    // The entry is already gone here, so this covers the removal of a missing one.
    SetRunEntry("QnKeyra", " /Startup", false);
    EXPECT_FALSE(RunEntryExists("QnKeyra")) << "removing a missing entry changes nothing";
}

TEST_F(RunEntryTest, AProgramPathWithBlanksAndQuotesStaysOneWord) {
    RunAppPrefFile list;
    ASSERT_TRUE(list.SetString("QnSnapra", "/opt/My Apps/Q\"n.bin", ""));
    std::string command;
    ASSERT_TRUE(list.GetString("QnSnapra", command));
    // Without the C++ escapes this is the path in double quotes, which hold the blank in "My
    // Apps", with two backslashes before the inner quote.
    EXPECT_EQ(command, "\"/opt/My Apps/Q\\\\\"n.bin\"");
}

} // namespace
