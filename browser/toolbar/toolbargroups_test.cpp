/*
 * Checks loading, sorting, id mapping and saving of toolbar groups against real registry entries
 * and the test component library. The suite's setup writes four groups and two stored choices
 * once, and the tests read them through LoadGroups and GetModulePathOfProgID. Several entries are
 * damaged on purpose, so the expected counts say as much about what is left out as about what is
 * read. The tests share this registry state, so one that changes it has to put it back.
 */
#include "browser/toolbar/toolbargroups.h"

#include "browser/toolbar/toolbartesting.h"
#include "platform/com/activation.h"
#include "platform/com/classesroot.h"
#include "platform/com/classregistration.h"
#include "platform/testing/guiapplication.h"

#include <gtest/gtest.h>

#include <QString>

namespace {

const std::u16string kFirst = u"{11111111-2FCC-42e4-B645-045BD1C24EEE}";
const std::u16string kEmpty = u"{22222222-2FCC-42e4-B645-045BD1C24EEE}";
const std::u16string kApplets = u"{33333333-2FCC-42e4-B645-045BD1C24EEE}";
// No GUID, to reach the branch that falls back to GUID_NULL.
const std::u16string kNoGuid = u"Plain name";

class ToolbarGroupsTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        StartTestGuiApplication();
        CoInitialize(nullptr);
        // Registers the test component classes, without which neither modules nor icons could be
        // found for their ProgIDs.
        ASSERT_TRUE(RegisterLibrary(TEST_COMPONENTS));
        const std::u16string library = QString(TEST_COMPONENTS).toStdU16String();
        // Classes whose program is registered with switches behind its path.
        for (auto [progId, clsid, server] :
             {std::tuple{u"QnToolbarTest.Both", u"{5E1C0A10-6B4D-4C35-9E21-7A0F5D3B9C11}",
                         u"/nowhere/program -Embedding"},
              std::tuple{u"QnToolbarTest.Switches", u"{5E1C0A11-6B4D-4C35-9E21-7A0F5D3B9C11}",
                         library.c_str()}}) {
            const std::u16string key = u"CLSID\\" + std::u16string(clsid);
            ClassesRoot::WriteDefault(std::u16string(progId) + u"\\CLSID", clsid);
            // The switch makes the whole value name no file, so the lookup has to cut it at the
            // first blank. For Switches that leaves the library's path; for Both it leaves
            // /nowhere/program, which does not exist.
            ClassesRoot::WriteDefault(key + u"\\LocalServer32",
                                      std::u16string(server) + u" -Embedding");
            // Only Both gets a library entry, so it passes through the fallback, while Switches
            // can be found through its program line alone.
            if (std::u16string(progId) == u"QnToolbarTest.Both")
                ClassesRoot::WriteDefault(key + u"\\InprocServer32", library);
        }

        // Five components of which three should load: Command3 has no ImageIndex and Unknown has
        // no class. The Order values 20, 10 and 30 differ from the sequence written here, so the
        // sort shows.
        WriteToolbarGroup(
            kFirst, {{u"", u"最初"}, {u"Order", DWORD(20)}, {u"DefaultShowText", DWORD(1)}},
            {{u"QnToolbarTest.Command1",
              {{u"", u"one"}, {u"ImageIndex", DWORD(7)}, {u"Order", DWORD(20)}}},
             {u"QnToolbarTest.Command2",
              {{u"ImageIndex", DWORD(7)}, {u"ImageCount", DWORD(3)}, {u"Order", DWORD(10)}}},
             {u"QnToolbarTest.Command3", {{u"", u"no icon named"}}},
             {u"QnToolbarTest.Unknown", {{u"ImageIndex", DWORD(7)}}},
             {u"QnToolbarTest.Both", {{u"ImageIndex", DWORD(8)}, {u"Order", DWORD(30)}}}});
        // An icon number past any resource is damaged: no component.
        WriteToolbarGroup(kEmpty, {{u"Order", DWORD(10)}},
                          {{u"QnToolbarTest.Command3", {{u"Order", DWORD(1)}}},
                           {u"QnToolbarTest.Command1",
                            {{u"ImageIndex", DWORD(0x7fffffff)}, {u"ImageCount", DWORD(2)}}}});
        // IgnoreEngine and the Order of Switches are stored as text, which a number read treats as
        // missing. Both components therefore have Order 0 and keep the sequence in which the
        // registry lists them.
        WriteToolbarGroup(
            kApplets, {{u"Order", DWORD(30)}, {u"DictIt", DWORD(1)}, {u"IgnoreEngine", u"1"}},
            {{u"QnToolbarTest.Applet",
              {{u"ImageIndex", DWORD(8)}, {u"Sniffer", DWORD(1)}, {u"Option", DWORD(4)}}},
             {u"QnToolbarTest.Switches", {{u"ImageIndex", DWORD(7)}, {u"Order", u"9"}}}});
        // Order 5 is the lowest of the four, which puts this group at index 0.
        WriteToolbarGroup(kNoGuid, {{u"Order", DWORD(5)}},
                          {{u"QnToolbarTest.Command1", {{u"ImageIndex", DWORD(7)}}}});
        // Fits the group's three components, so it should be taken over as it is.
        SetToolbarState(kFirst, 1);
        // Past the two components of this group, whose valid choices are 0 and 1, so loading
        // should turn it into 0.
        SetToolbarState(kApplets, 7);
    }
};

TEST_F(ToolbarGroupsTest, GroupsAndComponentsAreReadSortedWithTheirIcons) {
    ToolbarGroups groups;
    ASSERT_TRUE(groups.LoadGroups(HKEY_LOCAL_MACHINE, kAddinComponentKey, HKEY_CURRENT_USER,
                                  kToolbarStateKey));
    // Four groups were written, and the one with only a missing and an out-of-range ImageIndex
    // drops out. The count also relies on no other groups being registered under the machine-wide
    // key.
    ASSERT_EQ(groups.Count(), 3u) << "the group whose components have no icons is left out";

    ToolbarGroup& plain = groups.Group(0);
    EXPECT_EQ(plain.keyName, kNoGuid);
    EXPECT_EQ(plain.commandGroup, GUID_NULL) << "a key name that is no GUID";

    ToolbarGroup& first = groups.Group(1);
    EXPECT_EQ(first.caption, u"最初");
    EXPECT_TRUE(first.defaultShowText);
    GUID expected{};
    GuidFromString(kFirst, &expected);
    EXPECT_EQ(first.commandGroup, expected);
    ASSERT_EQ(first.components.size(), 3u) << "without the one lacking ImageIndex and the unknown";
    EXPECT_EQ(first.components[0].progId, u"QnToolbarTest.Command2");
    // ImageIndex 7 with ImageCount 3 asks for icons 7, 8 and 9, and the library has just 7 and 8.
    EXPECT_EQ(first.components[0].icons.size(), 2u) << "ImageCount 3, but only two icons exist";
    EXPECT_EQ(first.components[0].caption, u"");
    EXPECT_EQ(first.components[1].progId, u"QnToolbarTest.Command1");
    // The space in front is put there by the loader; the registered text is "one".
    EXPECT_EQ(first.components[1].caption, u" one");
    EXPECT_EQ(first.components[2].progId, u"QnToolbarTest.Both")
        << "a program with switches does not hide the class's library";
    EXPECT_EQ(first.components[2].menuBitmaps.size(), 1u);
    // Two icons from Command2 and one each from Command1 and Both. The image list and IconCount
    // must agree, as pictures and command ids both build on this number.
    EXPECT_EQ(ImageList_GetImageCount(first.imageList), 4);
    EXPECT_EQ(first.IconCount(), 4);
    // The stored number is a place in the sorted list, so 1 means Command1 here, although it was
    // written first.
    EXPECT_EQ(first.currentCommand, 1) << "the second component in Order sequence";

    ToolbarGroup& applets = groups.Group(2);
    EXPECT_TRUE(applets.dictIt);
    // The value is there as the text "1"; only a real DWORD would switch the flag on.
    EXPECT_FALSE(applets.ignoreEngine) << "a DWORD stored as text counts as missing";
    ASSERT_EQ(applets.components.size(), 2u);
    EXPECT_EQ(applets.components[0].progId, u"QnToolbarTest.Applet");
    EXPECT_TRUE(applets.components[0].sniffer);
    EXPECT_EQ(applets.components[0].option, 4);
    EXPECT_EQ(applets.components[1].progId, u"QnToolbarTest.Switches");
    EXPECT_EQ(applets.currentCommand, 0) << "a stored choice past the components";

    // Command ids: the groups' icons from 2000 on, one after the other.
    size_t index = 9;
    // The groups have 1, 4 and 2 icons, so the checks sit on both edges of each range. The index
    // starts at 9, a value no group has, so the 0 read after the first hit must have been written
    // by the call.
    EXPECT_EQ(groups.GroupOfCommand(1999), nullptr);
    EXPECT_EQ(groups.GroupOfCommand(2000, &index), &plain);
    EXPECT_EQ(index, 0u);
    EXPECT_EQ(groups.GroupOfCommand(2001, &index), &first);
    EXPECT_EQ(groups.GroupOfCommand(2004, &index), &first);
    EXPECT_EQ(groups.GroupOfCommand(2005, &index), &applets);
    EXPECT_EQ(index, 2u);
    EXPECT_EQ(groups.GroupOfCommand(2006), &applets);
    EXPECT_EQ(groups.GroupOfCommand(2007), nullptr) << "beyond the last group";

    // The last valid choice of a group with three components, and different from the stored 1, so
    // reading 2 back proves the write.
    first.currentCommand = 2;
    groups.SaveGroupState(HKEY_CURRENT_USER, kToolbarStateKey);
    EXPECT_EQ(ToolbarState(kFirst, u"CurrentCommand"), 2u);
    HKEY component = nullptr;
    // Opened with the plain registry call, which unlike a create call fails when the component's
    // key is missing.
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER,
                            (kToolbarStateKey + u"\\" + kFirst + u"\\QnToolbarTest.Both").c_str(),
                            0, KEY_READ, &component),
              ERROR_SUCCESS);
    RegCloseKey(component);
    // Puts back the value from the setup, which runs once for the suite while the registry keeps
    // what a test leaves there.
    SetToolbarState(kFirst, 1);
}

// A machine-wide key that cannot be opened is reported as false, unlike a list that opens and
// holds no usable group, which returns true with a count of 0.
TEST_F(ToolbarGroupsTest, AMissingListMakesNoGroups) {
    ToolbarGroups groups;
    EXPECT_FALSE(groups.LoadGroups(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Nothing\\Here",
                                   HKEY_CURRENT_USER, kToolbarStateKey));
    EXPECT_EQ(groups.Count(), 0u);
}

// One ProgID for each way through the lookup: Command1 by its registered library, Both by falling
// back to the library after its program is not found, Switches by the cut program line, and
// Unknown with no class, which gives an empty path.
TEST_F(ToolbarGroupsTest, ModulesAreFoundThroughTheirClasses) {
    const std::u16string library = QString(TEST_COMPONENTS).toStdU16String();
    EXPECT_EQ(GetModulePathOfProgID(u"QnToolbarTest.Command1"), library);
    EXPECT_EQ(GetModulePathOfProgID(u"QnToolbarTest.Both"), library);
    EXPECT_EQ(GetModulePathOfProgID(u"QnToolbarTest.Switches"), library)
        << "the program's path before its switches";
    EXPECT_EQ(GetModulePathOfProgID(u"QnToolbarTest.Unknown"), u"");
}

} // namespace
