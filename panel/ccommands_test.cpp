// The command list as the component list in the registry makes it.

#include "panel/ccommands.h"

#include "framework/panelcomponents.h"
#include "platform/com/classesroot.h"
#include "platform/testing/dialogdriver.h"
#include "platform/testing/widgetapplication.h"
#include "platform/ui/dialogcontrols.h"
#include "platform/ui/messagebox.h"

#include <gtest/gtest.h>

#include <QString>

namespace {

// A value of a component record: a number, a text or raw bytes of a type.
struct RecordValue {
    std::u16string name;
    DWORD type;
    std::vector<BYTE> data;
};

// Holds the four bytes in the machine's own order, as a REG_DWORD is written.
RecordValue number(const char16_t* name, DWORD value) {
    const auto* bytes = reinterpret_cast<const BYTE*>(&value);
    return {name, REG_DWORD, {bytes, bytes + 4}};
}

// The terminating NUL is stored with the text: "run" gives (3 + 1) * 2 = 8 bytes.
RecordValue text(const char16_t* name, const std::u16string& value) {
    const auto* bytes = reinterpret_cast<const BYTE*>(value.c_str());
    return {name, REG_SZ, {bytes, bytes + (value.size() + 1) * 2}};
}

// Writes classes and component records into the registry, lets a fresh CCommands read them and
// compares the result. The component list is removed before and after each test; the classes are
// not.
class CommandListTest : public testing::Test {
protected:
    void SetUp() override {
        StartTestWidgetApplication();
        // Removes what an interrupted earlier run may have left, since places and command
        // identifiers depend on each record found.
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, kPanelComponentKey);
    }
    void TearDown() override { RegDeleteTreeW(HKEY_LOCAL_MACHINE, kPanelComponentKey); }

    // A class for the ProgID whose server is `server` (a LocalServer32 value,
    // or with `inproc` an InprocServer32 one).
    static void registerClass(const std::u16string& progId, const std::u16string& server,
                              bool inproc = false, int number = 0) {
        // One hexadecimal digit completes the identifier, so number must be from 0 to 15; two
        // ProgIDs given the same number share one class.
        const std::u16string clsid = u"{6A3E0000-0000-4000-8000-00000000000" +
                                     QString::number(number, 16).toStdU16String() + u"}";
        ClassesRoot::WriteDefault(progId + u"\\CLSID", clsid);
        // Clears a server key of the other kind left by an earlier use of the same number;
        // otherwise LocalServer32 and InprocServer32 could both stand under the class.
        ClassesRoot::DeleteTree(u"CLSID\\" + clsid);
        ClassesRoot::WriteDefault(
            u"CLSID\\" + clsid + (inproc ? u"\\InprocServer32" : u"\\LocalServer32"), server);
    }

    static void writeRecord(const std::u16string& progId, int number,
                            const std::vector<RecordValue>& values) {
        HKEY key = nullptr;
        const std::u16string path = std::u16string(kPanelComponentKey) + u"\\" + progId +
                                    u"\\Info" + QString::number(number).toStdU16String();
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        // Values go in with their type and bytes as given, so a test can store a wrong type or no
        // data at all.
        for (const RecordValue& value : values)
            RegSetValueExW(key, value.name.c_str(), 0, value.type, value.data.data(),
                           DWORD(value.data.size()));
        RegCloseKey(key);
    }

    // The server is /bin/sh because that file exists, which lets the record pass the file check.
    // classNumber must differ between the applets of one test, because registering a class deletes
    // the tree of an earlier one with that number.
    static void writeApplet(const std::u16string& progId, LONG group, LONG order,
                            const std::u16string& label, int classNumber) {
        registerClass(progId, u"/bin/sh", false, classNumber);
        writeRecord(progId, 0,
                    {number(u"GroupID", DWORD(group)), number(u"Order", DWORD(order)),
                     text(u"ShortText", label), text(u"Text", label)});
    }

    // The list as "group:label" and "  member:label" lines with command ids.
    static std::vector<std::string> layout(const CCommands& list) {
        std::vector<std::string> lines;
        for (int place = 0; place < list.Count(); ++place) {
            const CommandEntry& entry = list.At(place);
            // A group stands at the margin and a member two spaces in, for example "20:クイック#32909"
            // and "  20:quick-d#32910".
            lines.push_back((entry.IsGroup() ? "" : "  ") + std::to_string(entry.groupId) + ":" +
                            QString::fromStdU16String(entry.shortText).toStdString() + "#" +
                            std::to_string(entry.commandId));
        }
        return lines;
    }
};

TEST_F(CommandListTest, GroupsStandInOrderWithTheirMembersByOrder) {
    // Read in the order of the names: Alpha, Beta, Delta, Gamma, Zeta.
    writeApplet(u"Alpha.Application", 80, 10, u"settings", 1);
    writeApplet(u"Beta.Application", 20, 20, u"quick-b", 2);
    writeApplet(u"Delta.Application", 20, 10, u"quick-d", 3);
    // Neither 70 nor 71 is in the table of built-in groups, so Gamma and Eta go to group 999,
    // where their orders 5 and 1 are replaced by 1 and 0.
    writeApplet(u"Gamma.Application", 70, 5, u"unknown-g", 4);
    // Ties with Beta at 20: the search passes Delta (10) and stops at Beta, so Zeta stands between
    // them.
    writeApplet(u"Zeta.Application", 20, 20, u"quick-z", 5);
    writeApplet(u"Eta.Application", 71, 1, u"unknown-e", 6);

    CCommands list;
    ASSERT_TRUE(list.LoadInfo());
    // LoadInfo reads only the registry; the panel's own command has to be inserted separately and
    // takes no number from the counter.
    ASSERT_TRUE(list.InsertOrderPosition(CCommands::MakePanelSettingCommand()));
    const std::vector<std::string> expected{
        "20:クイック#32909",      // made right after Beta (32908)
        "  20:quick-d#32910",     // order 10
        "  20:quick-z#32914",     // order 20, read after Beta: first
        "  20:quick-b#32908",     //
        "80:設定#32907",          // made right after Alpha (32906)
        "  80:settings#32906",    // order 10
        "  80:設定#32808",        // the panel's own, order 90
        "999:???#32912",          // made for Eta (32911), read before Gamma
        "  999:unknown-e#32911",  // moved in first: order 0
        "  999:unknown-g#32913"}; // then Gamma, last
    EXPECT_EQ(layout(list), expected);

    std::vector<int> places;
    // The ten lines above hold three groups, at places 0, 4 and 7.
    EXPECT_EQ(list.GetGroups(&places), 3);
    EXPECT_EQ(places, (std::vector<int>{0, 4, 7}));
    EXPECT_EQ(list.GetCommands(20, &places), 3);
    EXPECT_EQ(places, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(list.GetCommands(30, nullptr), 0);
    EXPECT_EQ(list.FindByProgID(u"Zeta.Application", 0), 2);
    EXPECT_EQ(list.FindByProgID(u"zeta.application", 0), -1) << "ProgIDs compare exactly";
    // The internal command is found like a component, under record number 0, which
    // MakePanelSettingCommand leaves at its default.
    EXPECT_EQ(list.FindByProgID(u"Internal_PanelSettingCommand", 0), 6);
    EXPECT_EQ(list.FindByCommandId(32808), 6);
    EXPECT_EQ(list.FindByCommandId(32912), 7);
    EXPECT_EQ(list.FindGroup(999), 7);
    EXPECT_EQ(list.FindGroup(10), -1) << "no group without members";
    list.RemoveAll();
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(CommandListTest, InstalledAppletsAreThoseWhoseServerFileExists) {
    struct Case {
        const char* what;
        std::u16string server;
        bool inproc;
        bool listed;
    };
    // Only quotes separate the program from its arguments: unquoted, "/bin/sh -Automation" is
    // taken whole as a file name, and no such file is found.
    const std::vector<Case> cases{
        {"a plain path", u"/bin/sh", false, true},
        {"a quoted path with a switch", u"\"/bin/sh\" -Embedding", false, true},
        {"a path and arguments unquoted", u"/bin/sh -Automation", false, false},
        {"a library", u"/bin/sh", true, true},
        {"a missing program", u"/nowhere/QnMissing", false, false},
    };
    int classNumber = 0;
    for (const Case& c : cases) {
        // Each case starts without the last one's record and gets a class number of its own, from
        // 1 to 5.
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, kPanelComponentKey);
        registerClass(u"Case.Application", c.server, c.inproc, ++classNumber);
        writeRecord(u"Case.Application", 0, {number(u"GroupID", 40)});
        CCommands list;
        ASSERT_TRUE(list.BuildByCOMEntry());
        EXPECT_EQ(list.FindByProgID(u"Case.Application", 0) >= 0, c.listed) << c.what;
        if (c.listed) {
            EXPECT_EQ(list.At(list.FindByProgID(u"Case.Application", 0)).serverPath, u"/bin/sh")
                << c.what;
        }
    }

    // A class id that is no class id names no key.
    ClassesRoot::WriteDefault(u"Case.Application\\CLSID", u"..\\..\\Case");
    // The record of the last case still stands, so the reading gets as far as the class lookup; a
    // count of 0 also shows that no group was made for it.
    CCommands list;
    ASSERT_TRUE(list.BuildByCOMEntry());
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(CommandListTest, RecordsCountFromInfo0AndTheFirstDecidesForAll) {
    registerClass(u"Gone.Application", u"/nowhere/QnGone", false, 1);
    writeRecord(u"Gone.Application", 0, {number(u"GroupID", 20)});
    // Not tried, because the missing server file at Info0 ends the reading of this ProgID.
    writeRecord(u"Gone.Application", 1, {number(u"GroupID", 20)});
    registerClass(u"Gap.Application", u"/bin/sh", false, 2);
    writeRecord(u"Gap.Application", 0, {number(u"GroupID", 30)});
    // The absent Info1 ends the reading, so this record is not reached.
    writeRecord(u"Gap.Application", 2, {number(u"GroupID", 30)});
    registerClass(u"Late.Application", u"/bin/sh", false, 3);
    // Without an Info0 the loop ends before its first entry.
    writeRecord(u"Late.Application", 1, {number(u"GroupID", 40)});

    CCommands list;
    ASSERT_TRUE(list.BuildByCOMEntry());
    EXPECT_EQ(list.FindByProgID(u"Gone.Application", 0), -1);
    EXPECT_EQ(list.FindByProgID(u"Gone.Application", 1), -1);
    EXPECT_GE(list.FindByProgID(u"Gap.Application", 0), 0);
    EXPECT_EQ(list.FindByProgID(u"Gap.Application", 2), -1);
    EXPECT_EQ(list.FindByProgID(u"Late.Application", 1), -1);
    // Gap's one entry and the group made for it.
    EXPECT_EQ(list.Count(), 2);
}

TEST_F(CommandListTest, ValuesAreTakenOnlyWithTheirTypeAndWithinBounds) {
    registerClass(u"Typed.Application", u"/bin/sh", false, 1);
    const std::u16string longText(400, u'長');
    // The explicit length 6 for ShortText carries the NUL in the middle and the two characters
    // after it into the value: (6 + 1) * 2 = 14 bytes.
    writeRecord(u"Typed.Application", 0,
                {number(u"GroupID", 30),
                 number(u"Order", 7),
                 {u"Option", REG_SZ, {'5', 0}},         // not a number: stays 0
                 {u"IconNo", REG_BINARY, {1, 2, 3, 4}}, // not a DWORD: stays -1
                 number(u"IconCount", 1000000),         // kept within bounds
                 number(u"Sniffer", 0x100),             // any nonzero number is set
                 {u"Splitter", REG_BINARY, {1}},        // a first byte
                 {u"Settings", REG_BINARY, {}},         // no byte: stays clear
                 number(u"Text", 5),                    // not a text: stays empty
                 text(u"ShortText", std::u16string(u"タイプ\0隠れ", 6)), // up to its NUL
                 text(u"LongText", longText),
                 text(u"Command", u"run")});
    CCommands list;
    ASSERT_TRUE(list.BuildByCOMEntry());
    // Group 30 at place 0, then the entry at place 1.
    ASSERT_EQ(list.Count(), 2);
    const CommandEntry& entry = list.At(1);
    EXPECT_EQ(entry.groupId, 30);
    EXPECT_EQ(entry.order, 7);
    EXPECT_EQ(entry.option, 0);
    EXPECT_EQ(entry.iconNo, -1);
    EXPECT_EQ(entry.iconCount, 256);
    // 0x100 has a zero low byte, so this holds only when the whole number is tested and not just
    // its first byte.
    EXPECT_TRUE(entry.sniffer);
    EXPECT_TRUE(entry.splitter);
    EXPECT_FALSE(entry.settings);
    EXPECT_EQ(entry.text, u"");
    EXPECT_EQ(entry.shortText, u"タイプ");
    EXPECT_EQ(entry.longText.size(), 259u);
    EXPECT_EQ(entry.command, u"run");
    // The record number and the ProgID come from the key's path, not from a value in the record.
    EXPECT_EQ(entry.infoNumber, 0);
    EXPECT_EQ(entry.progId, u"Typed.Application");
}

TEST_F(CommandListTest, AnEmptyListIsRefusedWithAMessage) {
    DialogDriver driver;
    // Queued before LoadInfo, because the message box is modal and LoadInfo does not return until
    // it is answered.
    driver.Answer({IDOK});
    CCommands list;
    EXPECT_FALSE(list.LoadInfo());
    ASSERT_EQ(driver.Seen().size(), 1u);
    EXPECT_EQ(driver.Seen()[0].texts.at(kMessageBoxTextId).toStdU16String(),
              std::u16string(kNoCommandsMessage));
    EXPECT_TRUE(list.BuildByCOMEntry()) << "without a list there is nothing to read";
}

} // namespace
