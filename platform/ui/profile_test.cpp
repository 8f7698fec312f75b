/*
 * Checks that profile values reach a store shared by profile objects with the same registry key
 * and profile name, and that the recent file list keeps its order, its limit and its entries over
 * a save and reload. The last test works on the shared App() object, so what it sets there
 * outlasts the test body; loading a size of 0 at the end takes the list away again.
 */
#include "platform/ui/profile.h"

#include "platform/ui/recentfilelist.h"
#include "platform/ui/uitestapp.h"

#include <gtest/gtest.h>

namespace {

TEST(AppProfile, ValuesLiveUnderTheRegistryKeyAndProfileName) {
    AppProfile profile;
    EXPECT_EQ(profile.GetProfileInt("Env", "ActivePage", 3), 3u) << "no key yet: the default";
    EXPECT_FALSE(profile.WriteProfileInt("Env", "ActivePage", 1));
    profile.SetRegistryKey("Varnel\\Quorin");
    profile.SetProfileName("QnDock");
    EXPECT_TRUE(profile.WriteProfileInt("Env", "ActivePage", 1));
    EXPECT_TRUE(profile.WriteProfileString("PanelInfo", "Position", "10, 20"));
    EXPECT_EQ(profile.GetProfileInt("Env", "ActivePage", 0), 1u);
    EXPECT_EQ(profile.GetProfileString("PanelInfo", "Position"), "10, 20");
    EXPECT_EQ(profile.GetProfileString("PanelInfo", "ActivePage", "none"), "none");
    EXPECT_EQ(profile.GetProfileInt("PanelInfo", "Position", 7), 7u) << "a text is no number";

    // A second object with the same key and name must see the value, which shows that it was not
    // merely kept in the first one.
    AppProfile sameKey;
    sameKey.SetRegistryKey("Varnel\\Quorin");
    sameKey.SetProfileName("QnDock");
    EXPECT_EQ(sameKey.GetProfileInt("Env", "ActivePage", 0), 1u);
}

TEST(RecentFileList, NewestFirstWithinItsSize) {
    RecentFileList list(3);
    for (const char* path : {"/a.twk", "/b.twk", "/c.twk", "/d.twk"})
        list.Add(path);
    EXPECT_EQ(list.Files(), (std::vector<std::string>{"/d.twk", "/c.twk", "/b.twk"}));
    // A path already listed is moved, not added: d, c, b becomes b, d, c and nothing drops out.
    list.Add("/b.twk");
    EXPECT_EQ(list.Files(), (std::vector<std::string>{"/b.twk", "/d.twk", "/c.twk"}));
    list.Remove(1);
    EXPECT_EQ(list.Files(), (std::vector<std::string>{"/b.twk", "/c.twk"}));
}

TEST(RecentFileList, TheApplicationKeepsItInItsProfile) {
    App().SetRegistryKey("Varnel\\Quorin");
    App().Profile().SetProfileName("RecentTest");
    App().LoadStdProfileSettings(10);
    ASSERT_NE(App().RecentFiles(), nullptr);
    // Holds only while this profile name has no stored entries; the test above uses another name.
    EXPECT_TRUE(App().RecentFiles()->Files().empty());
    App().RecentFiles()->Add("/home/user/first.twk");
    App().RecentFiles()->Add("/home/user/second.twk");
    App().ExitInstance();
    EXPECT_EQ(App().Profile().GetProfileString("Recent File List", "File1"),
              "/home/user/second.twk");
    App().LoadStdProfileSettings(10);
    EXPECT_EQ(App().RecentFiles()->Files().size(), 2u);
    App().LoadStdProfileSettings(0);
    EXPECT_EQ(App().RecentFiles(), nullptr);
}

} // namespace
