// Text from other programs on a fake desktop: the hot key of the
// preferences, the clipboard observer, text dropped on the frame, and the
// place near the caret the hot key moves the window to.

#include "framework/alertdlgs.h"
#include "framework/apptesting.h"
#include "platform/desktop/fakedesktop.h"
#include "platform/desktop/virtualkeys.h"
#include "platform/testing/dialogdriver.h"
#include "quickwindow/panetext.h"
#include "quickwindow/quickwindowtesting.h"

#include <QImage>
#include <QMimeData>

namespace {

// Runs the quick window on a fake desktop where another program's window is the active one, so
// that hot keys, copies and the caret can be staged without touching the real desktop.
class CaptureTest : public QuickWindowTest {
protected:
    void SetUp() override {
        // The fake has to be current before the base fixture sets up, so that everything done
        // there already meets it.
        Desktop::SetCurrentForTesting(&desktop);
        other = desktop.AddWindow({u"Editor", "Mousepad", true, false, false, 4242});
        desktop.SetActive(other);
        QuickWindowTest::SetUp();
    }
    void TearDown() override {
        // The reverse of SetUp: the base fixture is taken down while the fake still stands, and
        // then the global pointer is cleared, because `desktop` is a member and dies with this
        // fixture.
        QuickWindowTest::TearDown();
        Desktop::SetCurrentForTesting(nullptr);
    }

    // The clipboard is held in the name of the other program's window; text held as Ours() is
    // expected to be passed over.
    void copyElsewhere(const char* text) {
        desktop.Hold(SelectionKind::Clipboard, other, {{kUtf8TextFormat, QByteArray(text)}});
    }
    bool sourceBecomes(const std::u16string& text) {
        // The new text may arrive only after some events have run, so this polls; the limit makes
        // a copy that never arrives a failed expectation instead of a hang.
        return RunEventsUntil([&] { return window->GetSourceText() == text; }, 2000);
    }

    FakeDesktop desktop;
    HWND other = nullptr;
};

struct HotKeyCase {
    const char* name;
    bool use;
    // The low byte is the virtual key and the next byte the modifier flags: 0x0651 is 0x51 ('Q')
    // with 0x06 (Ctrl 2 + Alt 4). 0x0E51 adds the extended flag 8 and must register the same key,
    // while 0x0600 has no key at all.
    LONG stored;
    bool takenElsewhere;
    bool registered;
};

class HotKeyTest : public CaptureTest, public testing::WithParamInterface<HotKeyCase> {};

// Registration is checked first, then what pressing the key does, in the same window.
TEST_P(HotKeyTest, RegisteredAsStoredOrReportedOnce) {
    const HotKeyCase& c = GetParam();
    if (c.takenElsewhere)
        desktop.TakeHotKey(MOD_CONTROL | MOD_ALT, 'Q');
    window->Prefs().SetLong("UseHotKey", c.use ? 1 : 0);
    window->Prefs().SetLong("HotKey", c.stored);
    DialogDriver driver;
    driver.Answer({IDOK});
    window->ApplyDisplaySettings();
    // Applied a second time on purpose: a key that another program holds must not raise its
    // message again.
    window->ApplyDisplaySettings();
    RunEventsFor(20);
    EXPECT_EQ(window->HasHotKey(), c.registered);
    EXPECT_EQ(driver.Seen().size(), c.takenElsewhere ? 1u : 0u) << "a refused key is said once";

    // Pressed, the key brings the window forward; with no grabber installed
    // the user is told and the source stays.
    type(u"Kept.");
    // Hidden first, so that being visible afterwards can only come from the key press.
    window->hide();
    driver.Answer({IDOK});
    desktop.PressHotKey(MOD_CONTROL | MOD_ALT, 'Q');
    // Where no key is registered, this wait has to run out and return false.
    const bool answered = RunEventsUntil([&] { return window->isVisible(); }, 500);
    EXPECT_EQ(answered, c.registered);
    if (c.registered) {
        // The registered cases have seen no alert so far, so the one about the missing application
        // brings the count to one.
        ASSERT_TRUE(RunEventsUntil([&] { return driver.Seen().size() == 1; }));
        EXPECT_EQ(driver.Seen().back().texts.at(IDC_ALERT_TEXT).toStdString(),
                  "The Dezerivar Irareda application was not found.");
        EXPECT_EQ(window->GetSourceText(), u"Kept.");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HotKeyTest,
    testing::Values(HotKeyCase{"off", false, 0x0651, false, false},
                    HotKeyCase{"ctrl_alt_q", true, 0x0651, false, true},
                    HotKeyCase{"extended_flag_ignored", true, 0x0E51, false, true},
                    HotKeyCase{"no_key", true, 0x0600, false, false},
                    HotKeyCase{"held_by_another_program", true, 0x0651, true, false}),
    [](const testing::TestParamInfo<HotKeyCase>& info) { return std::string(info.param.name); });

// Follows observing from on to off: copies by others replace the source and make it read-only, and
// once it is off they no longer do.
TEST_F(CaptureTest, ObservingTheClipboardTranslatesWhatOthersCopy) {
    window->hide();
    window->SetSrcFromClipboard(true);
    window->ApplyDisplaySettings();
    EXPECT_TRUE(window->IsObservingClipboard());
    EXPECT_TRUE(source().IsReadOnly());

    copyElsewhere("The dog runs.");
    ASSERT_TRUE(sourceBecomes(u"The dog runs."));
    EXPECT_TRUE(window->isVisible()) << "brought forward";
    ASSERT_TRUE(settle());
    EXPECT_EQ(PaneGetText(translation(), 0, -1), u"犬点数。");

    // Our own copies and copies without text are no new source.
    desktop.Hold(SelectionKind::Clipboard, FakeDesktop::Ours(),
                 {{kUtf8TextFormat, QByteArray("The cat sat.")}});
    desktop.Hold(SelectionKind::Clipboard, other, {{kRtfFormat, QByteArray("{\\rtf1 x}")}});
    // That nothing happens cannot be waited for, so events run for a while and the source is
    // compared afterwards.
    RunEventsFor(50);
    EXPECT_EQ(window->GetSourceText(), u"The dog runs.");

    window->SetSrcFromClipboard(false);
    window->ApplyDisplaySettings();
    EXPECT_FALSE(window->IsObservingClipboard());
    EXPECT_FALSE(source().IsReadOnly());
    copyElsewhere("The cat sat.");
    RunEventsFor(50);
    EXPECT_EQ(window->GetSourceText(), u"The dog runs.");
}

struct FrameDropCase {
    const char* name;
    bool observing;
    bool locked;
    bool taken;
};

class FrameDropTest : public CaptureTest, public testing::WithParamInterface<FrameDropCase> {};

// A drop on the frame is refused while the clipboard feeds the source or the input is locked, and
// a refused drop must leave the earlier text alone.
TEST_P(FrameDropTest, TextOnTheFrameBecomesTheSourceWhereTheUserMayChangeIt) {
    const FrameDropCase& c = GetParam();
    // Typed before the switches are set, because observing makes the source pane read-only.
    type(u"Before.");
    window->SetSrcFromClipboard(c.observing);
    window->SetSourceInputLocked(c.locked);
    window->ApplyDisplaySettings();
    QMimeData data;
    data.setText(QStringLiteral("The cat sat."));
    EXPECT_EQ(window->TakeDroppedText(data), c.taken);
    EXPECT_EQ(window->GetSourceText(), c.taken ? u"The cat sat." : u"Before.");
    QMimeData image;
    // An image without text is refused in every case, also where text would be taken.
    image.setImageData(QImage(2, 2, QImage::Format_RGB32));
    EXPECT_FALSE(window->TakeDroppedText(image)) << "only text";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FrameDropTest,
    testing::Values(FrameDropCase{"editable", false, false, true},
                    FrameDropCase{"observing_the_clipboard", true, false, false},
                    FrameDropCase{"locked_by_automation", false, true, false}),
    [](const testing::TestParamInfo<FrameDropCase>& info) { return std::string(info.param.name); });

struct PlaceCase {
    const char* name;
    bool pinned;
    CaretPlace caret;
    QPoint expected;
};

class NearCaretTest : public CaptureTest, public testing::WithParamInterface<PlaceCase> {};

TEST_P(NearCaretTest, BelowTheCaretOrThePointerUnlessPinned) {
    const PlaceCase& c = GetParam();
    window->Prefs().SetLong("WindowPinned", c.pinned ? 1 : 0);
    // A starting place that no unpinned case expects, so a pinned window that stayed put can be
    // told from one that moved.
    window->move(7, 9);
    desktop.SetCaret(c.caret);
    window->MoveNearCaret(true);
    EXPECT_EQ(window->pos(), c.expected);
}

// The x of the caret or pointer is kept. Below a caret 16 high, y goes from 200 to 238; below the
// pointer, which has height 0, from 400 to 420.
INSTANTIATE_TEST_SUITE_P(
    Cases, NearCaretTest,
    testing::Values(
        PlaceCase{"pinned", true, {CaretPlace::Caret, QPoint(100, 200), 16}, QPoint(7, 9)},
        PlaceCase{
            "below_the_caret", false, {CaretPlace::Caret, QPoint(100, 200), 16}, QPoint(100, 238)},
        PlaceCase{"below_the_pointer",
                  false,
                  {CaretPlace::Pointer, QPoint(300, 400), 0},
                  QPoint(300, 420)}),
    [](const testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

} // namespace
