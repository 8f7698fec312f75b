// The grabber's rules on the fake desktop: how the copy-command table reads
// and matches, and the grab itself: the PRIMARY selection first, else a copy
// whose clipboard is put back, and a hung application reported within the
// bound.

#include "helpers/grabber/copycommands.h"
#include "helpers/grabber/selectiongrab.h"
#include "platform/desktop/fakedesktop.h"
#include "platform/registry/registry.h"
#include "platform/testing/widgetapplication.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

namespace {

// A visible window with the given facts; the others keep their defaults. Tests give two windows
// the same process id to make them one program, and different ids to keep them apart.
WindowFacts window(std::u16string title, std::string className = "Mousepad",
                   int32_t process = 100) {
    WindowFacts facts;
    facts.title = std::move(title);
    facts.className = std::move(className);
    facts.visible = true;
    facts.processId = process;
    return facts;
}

class GrabberTest : public testing::Test {
protected:
    void SetUp() override {
        StartTestWidgetApplication();
        // The fake also becomes the current desktop for code that asks for it instead of taking it
        // as a parameter; TearDown withdraws it before the member is destroyed.
        Desktop::SetCurrentForTesting(&desktop);
    }
    void TearDown() override { Desktop::SetCurrentForTesting(nullptr); }

    FakeDesktop desktop;
};

// Replaces the whole table, both subkeys included, with `values` numbered from 0 without gaps,
// since the lookup stops at the first missing number. A failed ASSERT here leaves this helper, not
// the calling test.
void setCopyCommands(const std::u16string& subkey, const std::vector<std::u16string>& values) {
    RemoveCopyCommands();
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT,
                              (u"Software\\Varnel\\Quorin\\QnGrabber\\" + subkey).c_str(), 0,
                              nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    for (size_t i = 0; i < values.size(); ++i) {
        const std::u16string name = u"CopyCommand" + QString::number(i).toStdU16String();
        RegSetValueExW(key, name.c_str(), 0, REG_SZ,
                       reinterpret_cast<const BYTE*>(values[i].c_str()),
                       DWORD((values[i].size() + 1) * 2));
    }
    RegCloseKey(key);
}

TEST_F(GrabberTest, TheCopyCommandTableMatchesTextsBeforeTheLastColon) {
    struct Case {
        const char* name;
        std::vector<std::u16string> values;
        std::u16string className;
        int command;
    };
    // In "a:b:77" the last colon is at index 3, so "a:b" is searched for, found in "xa:bx", and 77
    // is the command. "nocolon" is passed over rather than ending the search, which is why
    // "Mouse:12" after it still counts. "Mouse" and "pad" both occur in "Mousepad", so the order
    // of the values decides.
    const std::vector<Case> cases{
        {"text anywhere in the class", {u"HH Parent:6003"}, u"My HH Parent Window", 6003},
        {"case matters", {u"HH Parent:6003"}, u"hh parent", 0},
        {"two colons: the last one counts", {u"a:b:77"}, u"xa:bx", 77},
        {"a value without a colon is skipped", {u"nocolon", u"Mouse:12"}, u"Mousepad", 12},
        {"the first match wins", {u"Mouse:1", u"pad:2"}, u"Mousepad", 1},
        {"digits read as far as they go", {u"Mouse:42x"}, u"Mousepad", 42},
        {"no digits", {u"Mouse:x"}, u"Mousepad", 0},
        {"no entry matches", {u"XLMAIN:50"}, u"Mousepad", 0},
    };
    for (const Case& c : cases) {
        setCopyCommands(kWindowClassCopyCommands, c.values);
        EXPECT_EQ(LookupCopyCommand(kWindowClassCopyCommands, c.className), c.command) << c.name;
    }
    RemoveCopyCommands();
    EXPECT_EQ(LookupCopyCommand(kWindowClassCopyCommands, u"XLMAIN"), 0) << "a missing table";
}

TEST_F(GrabberTest, CopyCommandsOfWindowsByRuleClassAndTitle) {
    WriteDefaultCopyCommands();
    struct Case {
        const char* name;
        std::u16string title;
        std::string className;
        std::string focusClass;
        int command;
    };
    // The class "Other" matches no class entry, so those rows are decided by the title: the first
    // two by the built-in rules, the deck by the title table. The two rctrl_renwnd32 rows differ
    // in the focused window alone: the class table gives 12289 for both, and the focus "_WwG"
    // turns it into 0.
    const std::vector<Case> cases{
        {"Ichitaro by its title", u"文書 - 一太郎", "Other", "", 32934},
        {"the browser by its title", u"Home - Microsoft ｲﾝﾀｰﾈｯﾄ ｴｸｽﾌﾟﾛｰﾗ", "Other", "", 264},
        {"a class of the table", u"Book1", "XLMAIN", "", 50},
        {"a title of the table", u"Deck - Microsoft PowerPoint", "Other", "", 33},
        {"Outlook with a Word editor in focus", u"Message", "rctrl_renwnd32", "_WwG", 0},
        {"Outlook otherwise", u"Message", "rctrl_renwnd32", "Edit", 12289},
        {"none", u"Notes", "Mousepad", "", 0},
    };
    for (const Case& c : cases) {
        FakeDesktop fake;
        const HWND focus = fake.AddWindow(window(u"inner", c.focusClass));
        const HWND top = fake.AddWindow(window(c.title, c.className));
        // An empty focus class stands for any focus that is not the Word editor.
        fake.WindowOf(top).focus = focus;
        EXPECT_EQ(CopyCommandFor(fake, top), c.command) << c.name;
    }
    RemoveCopyCommands();
}

TEST_F(GrabberTest, ThePrimarySelectionOfTheFrontmostProgramComesWithoutAKey) {
    const HWND editor = desktop.AddWindow(window(u"Letter - Mousepad", "Mousepad", 100));
    // The owner of PRIMARY is a second, untitled window of process 100, not the editor itself, so
    // the match must go by program and not by handle.
    const HWND hidden = desktop.AddWindow(window(u"", "Mousepad", 100));
    desktop.SetActive(editor);
    desktop.Hold(SelectionKind::Primary, hidden, {{kUtf8TextFormat, "selected words"}});
    desktop.Hold(SelectionKind::Clipboard, editor, {{kUtf8TextFormat, "copied before"}});
    const SelectionGrab grab = GrabFrontmostSelection(desktop);
    EXPECT_EQ(grab.outcome, SelectionGrab::Grabbed);
    EXPECT_EQ(grab.text, u"selected words");
    // PRIMARY answered, so the grab returned before it sent a key or touched the clipboard.
    EXPECT_TRUE(desktop.sent.empty());
    EXPECT_EQ(desktop.Held(SelectionKind::Clipboard).at(kUtf8TextFormat), "copied before");
}

TEST_F(GrabberTest, ACopyKeyGrabsAndTheClipboardIsPutBack) {
    const HWND other = desktop.AddWindow(window(u"Terminal", "XTerm", 200));
    const HWND editor = desktop.AddWindow(window(u"Letter", "Qt", 100));
    // PRIMARY belongs to another program: it is not this selection.
    desktop.Hold(SelectionKind::Primary, other, {{kUtf8TextFormat, "old selection"}});
    desktop.Hold(SelectionKind::Clipboard, other,
                 {{kUtf8TextFormat, "the user's copy"}, {kRtfFormat, "{\\rtf1 x}"}});
    // Plays the application's part: on Ctrl+C it takes the clipboard, which signals the change the
    // grab waits for.
    desktop.WindowOf(editor).onChord = [editor](FakeDesktop& fake, const std::vector<UINT>& keys) {
        if (keys == std::vector<UINT>{VK_CONTROL, 'C'})
            fake.Hold(SelectionKind::Clipboard, editor, {{kUtf8TextFormat, "ここを翻訳"}});
    };
    // The user still holds the hot key's Alt.
    desktop.SetKeyDown(VK_MENU, true);
    const SelectionGrab grab = GrabFrontmostSelection(desktop);
    EXPECT_EQ(grab.outcome, SelectionGrab::Grabbed);
    EXPECT_EQ(grab.text, u"ここを翻訳");
    EXPECT_EQ(desktop.activations, std::vector<HWND>{editor});
    // Alt is released first, recorded as 0 and VK_MENU, or the application would get Ctrl+Alt+C;
    // the copy chord follows.
    EXPECT_EQ(desktop.sent, (std::vector<std::vector<UINT>>{{0, VK_MENU}, {VK_CONTROL, 'C'}}));
    // Both formats are back, though the grab asks for the copied selection as UTF-8 text alone:
    // the earlier content was read before the key was sent.
    EXPECT_EQ(desktop.Held(SelectionKind::Clipboard),
              (SelectionData{{kUtf8TextFormat, "the user's copy"}, {kRtfFormat, "{\\rtf1 x}"}}));
}

TEST_F(GrabberTest, ATerminalIsSentNoKeyAndGivesOnlyItsPrimarySelection) {
    WindowFacts facts = window(u"bash", "XTerm", 300);
    facts.terminal = true;
    const HWND terminal = desktop.AddWindow(facts);
    desktop.SetActive(terminal);
    desktop.Hold(SelectionKind::Clipboard, FakeDesktop::Ours(), {{kUtf8TextFormat, "kept"}});
    // With no PRIMARY owner, the grab reports success with empty text and returns before the
    // clipboard copy.
    SelectionGrab grab = GrabSelectionOf(desktop, terminal);
    EXPECT_EQ(grab.outcome, SelectionGrab::Grabbed);
    EXPECT_EQ(grab.text, u"");
    EXPECT_TRUE(desktop.sent.empty()) << "Ctrl+C would interrupt what runs in it";
    EXPECT_EQ(desktop.Held(SelectionKind::Clipboard).at(kUtf8TextFormat), "kept");

    desktop.Hold(SelectionKind::Primary, terminal, {{kUtf8TextFormat, "ls -l"}});
    grab = GrabSelectionOf(desktop, terminal);
    EXPECT_EQ(grab.text, u"ls -l");
    EXPECT_TRUE(desktop.sent.empty());
}

TEST_F(GrabberTest, TheSecondCopyKeyOnlyWhereTheTableSaysSo) {
    WriteDefaultCopyCommands();
    for (const char* className : {"XLMAIN", "Mousepad"}) {
        FakeDesktop fake;
        const HWND sheet = fake.AddWindow(window(u"Book1", className));
        fake.SetActive(sheet);
        // The sheet ignores Ctrl+C and copies on Ctrl+Insert. XLMAIN has the entry "XLMAIN:50", so
        // the second chord follows the unanswered first and two are sent; Mousepad has none and
        // gets one.
        fake.WindowOf(sheet).onChord = [sheet](FakeDesktop& f, const std::vector<UINT>& keys) {
            if (keys.back() == VK_INSERT)
                f.Hold(SelectionKind::Clipboard, sheet, {{kUtf8TextFormat, "cells"}});
        };
        const SelectionGrab grab = GrabFrontmostSelection(fake, 50);
        const bool table = std::string(className) == "XLMAIN";
        EXPECT_EQ(grab.text, table ? u"cells" : u"") << className;
        EXPECT_EQ(fake.sent.size(), table ? 2u : 1u) << className;
        EXPECT_EQ(fake.SelectionOwner(SelectionKind::Clipboard), nullptr)
            << "an empty clipboard stays empty";
    }
    RemoveCopyCommands();
}

TEST_F(GrabberTest, AHungApplicationFailsTheGrabWithinItsBound) {
    const HWND editor = desktop.AddWindow(window(u"Letter", "Mousepad", 100));
    desktop.SetActive(editor);
    desktop.WindowOf(editor).hung = true;
    QElapsedTimer clock;
    clock.start();
    // No copy arrives and the window does not respond, which tells a hang from an empty selection.
    // Reading, waiting and checking each have their own 200 ms limit, so the time allowed is well
    // above one wait.
    EXPECT_EQ(GrabFrontmostSelection(desktop, 200).outcome, SelectionGrab::TimedOut);
    EXPECT_LT(clock.elapsed(), 2000);
    // Holding PRIMARY, it fails the read.
    desktop.Hold(SelectionKind::Primary, editor, {{kUtf8TextFormat, "x"}});
    // This time the read of PRIMARY itself times out, and the grab ends there without sending a
    // key.
    EXPECT_EQ(GrabFrontmostSelection(desktop, 200).outcome, SelectionGrab::TimedOut);
}

} // namespace
