// Find and Replace in the document window's panes on the offscreen
// platform, with the stand-in engine: the commands as the menus send them,
// the Find and Replace dialogs answered as a user would, the not-found
// alerts in both UI languages, and the remembered find text.

#include "editor/ui/viewstesting.h"

#include "editor/ui/editorcommandids.h"
#include "editor/ui/findreplacedialogtemplates.h"
#include "editor/ui/findreplacesettings.h"
#include "framework/alertdlgs.h"
#include "framework/alerttemplates.h"
#include "framework/apptesting.h"
#include "framework/edittext_led.h"
#include "framework/registryinterface.h"
#include "platform/testing/dialogdriver.h"
#include "platform/ui/beep.h"

#include <QAbstractButton>
#include <QDialog>
#include <QInputMethodEvent>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::u16string>;

// The nth occurrence of a text in a pane; none: the caret at the start.
struct Place {
    // Null gives the empty range at 0, so a plain {} means the caret at the start.
    const char16_t* what = nullptr;
    // Counts from 0 and minds letter case: in the English text "cat", 1 is the one in the third
    // sentence.
    int nth = 0;
};

// Opens the same three sentences for each test, turns places in the text into offsets, and works
// the dialogs through their controls. The driver gathers the dialogs shown and `beeps` the message
// beeps, so a test can also prove that nothing came up.
class FindReplaceTest : public SideBySideTest {
protected:
    void SetUp() override {
        SideBySideTest::SetUp();
        prefs = Info().CreatePrefFile();
        // The preferences outlive a test, so a find text or a switched-off alert left by an
        // earlier one would change the results here.
        for (const char* value :
             {kFindTextSizeValue, kFindTextValue, kFindWrapAtEndValue, kFindNotFoundAlertValue}) {
            prefs->DeleteValue(value);
        }
        SetMessageBeepListener([this](UINT type) { beeps.push_back(type); });
    }
    void TearDown() override {
        // The listener holds `this`, so it has to go before the fixture does.
        SetMessageBeepListener(nullptr);
        SideBySideTest::TearDown();
    }

    // "Good dog. Bad cat. Good cat." and its translation.
    TranslatorAssistantDoc* OpenAnimals() {
        TranslatorAssistantDoc* document = Open(u"Good dog. Bad cat. Good cat.");
        // EXPECT rather than ASSERT, which cannot be used in a function that returns a value. The
        // extra parentheses keep the commas of the list from splitting the macro's arguments.
        EXPECT_EQ(TranslatedSentences(document), (Texts{u"良い犬。", u"悪い猫。", u"良い猫。"}));
        return document;
    }

    // Offsets count UTF-16 units in the pane's text at the time of the call, so after an edit they
    // already allow for the new lengths.
    static std::pair<size_t, size_t> RangeOf(TEView& pane, const Place& place) {
        if (place.what == nullptr) {
            return {0, 0};
        }
        const std::u16string text = Text(pane);
        const std::u16string what = place.what;
        size_t at = text.find(what);
        // Each step looks from one past the last hit. In "Good dog. Bad cat. Good cat." the place
        // "cat", 1 is first met at 14, then at 24, which gives 24 to 27.
        for (int i = 0; i < place.nth && at != std::u16string::npos; ++i) {
            at = text.find(what, at + 1);
        }
        EXPECT_NE(at, std::u16string::npos) << "no such place in the pane";
        return {at, at + what.size()};
    }
    static void Select(TEView& pane, const Place& place) {
        const auto [start, end] = RangeOf(pane, place);
        pane.SetSelection(start, end);
    }
    static std::pair<size_t, size_t> Selection(TEView& pane) {
        return {pane.GetSelectionStart(), pane.GetSelectionEnd()};
    }

    // The texts of the alerts shown, in order.
    std::vector<QString> AlertTexts() const {
        std::vector<QString> texts;
        for (const SeenDialog& seen : driver.Seen()) {
            // The Find and Replace dialogs are seen by the driver too, but have no alert text and
            // are passed over.
            if (auto found = seen.texts.find(IDC_ALERT_TEXT); found != seen.texts.end()) {
                texts.push_back(found->second);
            }
        }
        return texts;
    }

    // Types into a dialog's field as an input method commits text.
    static void TypeInto(QDialog& dialog, int id, const std::u16string& text) {
        auto* field = dynamic_cast<EditText_Led*>(GetDlgItem(&dialog, id));
        ASSERT_NE(field, nullptr) << "the field is a Led edit field";
        // With everything selected, the commit below replaces the old text instead of adding to
        // it.
        field->SetSelection(0, field->GetLength());
        // Nothing to commit here, so the selected text is removed with the Delete key.
        if (text.empty()) {
            QTest::keyClick(field, Qt::Key_Delete);
            return;
        }
        QInputMethodEvent commit;
        commit.setCommitString(QString::fromStdU16String(text));
        // Delivered before sendEvent() returns, so the caller can check the buttons right after,
        // and the event may live on the stack.
        QApplication::sendEvent(field, &commit);
    }
    static std::u16string FieldText(QDialog& dialog, int id) {
        auto* field = dynamic_cast<EditText_Led*>(GetDlgItem(&dialog, id));
        // A missing field gives a text that no test expects, so the comparison fails with a
        // readable message.
        return field ? field->GetWholeText() : u"(no field)";
    }
    static bool Enabled(QDialog& dialog, int id) {
        QWidget* control = GetDlgItem(&dialog, id);
        // A missing control counts as disabled, so only an expectation of true also proves that
        // the control is there.
        return control != nullptr && control->isEnabled();
    }
    static void Press(QDialog& dialog, int id) {
        if (auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(&dialog, id))) {
            // Qt's click() does nothing on a disabled button, so tests check Enabled() first where
            // that matters.
            button->click();
        } else {
            ADD_FAILURE() << "no button " << id;
        }
    }

    std::unique_ptr<RegistryInterface> prefs;
    // The types passed to the message beep, in the order they came.
    std::vector<UINT> beeps;
    // Its list of seen dialogs grows over the whole test, so a count that stays the same means
    // that no further dialog came up.
    DialogDriver driver;
};

// Two different outcomes: the first pair when the search meets no occurrence, the second when a
// wrapping search comes back to the one already selected.
const char* kNotFoundEnglish = "Cannot find the string";
const char* kNotFoundJapanese = "文字列が見つかりません。";
const char* kNoOtherEnglish = "Cannot find another occurrence of the string";
const char* kNoOtherJapanese = "文字列は、この文書中にこれ以上見つかりません。";

// One run of Find Again: the remembered text and wrap setting, the selection it starts from, and
// the selection and alert it must end with.
struct FindCase {
    const char* name;
    LONG language;
    bool source;
    const char16_t* find;
    bool wrap;
    Place selected;
    // None: the selection stays.
    std::optional<Place> found;
    // Null means that no dialog at all may appear.
    const char* alert = nullptr;
};

class FindAgainTest : public FindReplaceTest, public testing::WithParamInterface<FindCase> {};

TEST_P(FindAgainTest, SelectsTheNextOccurrenceOrSaysWhyNot) {
    const FindCase& c = GetParam();
    UILanguageScope language(c.language);
    TranslatorAssistantDoc* document = OpenAnimals();
    TEView& pane = Pane(document, c.source);
    // The command has no argument for the text, so it takes what is stored here.
    SaveFindSettings({c.find, c.wrap});
    Select(pane, c.selected);
    const auto before = Selection(pane);
    if (c.alert) {
        // The answer must be waiting before the command runs, because the alert comes up inside
        // it.
        driver.Answer({IDOK});
    }
    // True even when nothing is found: the command counts as handled once there is a text to look
    // for.
    ASSERT_TRUE(pane.SendEditCommand(ID_FIND_AGAIN));
    EXPECT_EQ(Selection(pane), c.found ? RangeOf(pane, *c.found) : before);
    if (c.alert) {
        EXPECT_EQ(AlertTexts(), std::vector<QString>{QString::fromUtf8(c.alert)});
    } else {
        EXPECT_TRUE(driver.Seen().empty());
    }
    EXPECT_EQ(LoadFindSettings().text, c.find) << "the remembered text survives";
}

// From the second "cat" at 24 there is no "dog" up to the end. With wrapping the search goes on
// from 0 and selects 5 to 8; without it the selection stays and the alert comes. With the only
// "dog" selected, a wrapping search returns to that same "dog", keeps it selected and says there
// is no other. "GOOD" from "dog" finds the "Good" at 19, as letter case does not count. The
// function at the end makes test names, so each must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindAgainTest,
    testing::Values(
        FindCase{"from_the_caret", kUILanguageEnglish, true, u"cat", true, {}, Place{u"cat", 0}},
        FindCase{"letter_case_aside",
                 kUILanguageEnglish,
                 true,
                 u"GOOD",
                 true,
                 {u"dog", 0},
                 Place{u"Good", 1}},
        FindCase{"wraps_to_the_start",
                 kUILanguageEnglish,
                 true,
                 u"dog",
                 true,
                 {u"cat", 1},
                 Place{u"dog", 0}},
        FindCase{"stops_at_the_end",
                 kUILanguageEnglish,
                 true,
                 u"dog",
                 false,
                 {u"cat", 1},
                 std::nullopt,
                 kNotFoundEnglish},
        FindCase{"only_occurrence_wrapping",
                 kUILanguageEnglish,
                 true,
                 u"dog",
                 true,
                 {u"dog", 0},
                 Place{u"dog", 0},
                 kNoOtherEnglish},
        FindCase{"only_occurrence_not_wrapping",
                 kUILanguageEnglish,
                 true,
                 u"dog",
                 false,
                 {u"dog", 0},
                 std::nullopt,
                 kNotFoundEnglish},
        FindCase{"only_occurrence_japanese",
                 kUILanguageJapanese,
                 true,
                 u"bad",
                 true,
                 {u"Bad", 0},
                 Place{u"Bad", 0},
                 kNoOtherJapanese},
        FindCase{"in_the_translation",
                 kUILanguageJapanese,
                 false,
                 u"猫",
                 true,
                 {u"猫", 0},
                 Place{u"猫", 1}},
        FindCase{"not_in_the_translation",
                 kUILanguageJapanese,
                 false,
                 u"鳥",
                 true,
                 {u"猫", 0},
                 std::nullopt,
                 kNotFoundJapanese},
        FindCase{"source_text_not_in_the_translation",
                 kUILanguageEnglish,
                 false,
                 u"dog",
                 true,
                 {},
                 std::nullopt,
                 kNotFoundEnglish}),
    [](const testing::TestParamInfo<FindCase>& info) { return std::string(info.param.name); });

// One replacement, single or over the whole pane, with the sentences, selection, count and alert
// it must leave behind.
struct ReplaceCase {
    const char* name;
    LONG language;
    bool source;
    bool all;
    const char16_t* find;
    const char16_t* replacement;
    Place selected;
    // The sentences of the pane's side afterwards.
    Texts sentences;
    // None means the selection is not checked, unlike `found` in FindCase, where none means that
    // it must not move.
    std::optional<Place> selectedAfter;
    // Compared only when `all` is set, so single replacements leave it at -1.
    int replaced = -1; // Replace All's count
    const char* alert = nullptr;
};

class ReplaceTest : public FindReplaceTest, public testing::WithParamInterface<ReplaceCase> {};

TEST_P(ReplaceTest, ReplacesWhatFindFound) {
    const ReplaceCase& c = GetParam();
    UILanguageScope language(c.language);
    TranslatorAssistantDoc* document = OpenAnimals();
    TEView& pane = Pane(document, c.source);
    Select(pane, c.selected);
    if (c.alert) {
        driver.Answer({IDOK});
    }
    // Called directly, without the dialog, so the settings are passed in and not read from the
    // preferences.
    FindReplaceCommands& commands = pane.GetFindReplaceCommands();
    // Wrapping is on in every case, so a single replacement that ends in the not-found alert has
    // looked through the whole pane.
    const FindSettings settings{c.find, true};
    if (c.all) {
        EXPECT_EQ(commands.ReplaceAll(settings, c.replacement), c.replaced);
    } else {
        commands.Replace(settings, c.replacement);
    }
    if (c.selectedAfter) {
        // RangeOf() reads the changed text. After "cat" becomes "cats", the place "cat", 1 counts
        // the hit inside "cats" at 14 first and then gives 25 to 28, one further than before.
        EXPECT_EQ(Selection(pane), RangeOf(pane, *c.selectedAfter));
    }
    // The selection is checked before this and the sentences after it, once the edit has worked
    // through the document.
    Settle();
    EXPECT_EQ(c.source ? SourceSentences(document) : TranslatedSentences(document), c.sentences);
    if (c.alert) {
        EXPECT_EQ(AlertTexts(), std::vector<QString>{QString::fromUtf8(c.alert)});
    } else {
        EXPECT_TRUE(driver.Seen().empty());
    }
}

// Replace changes the selection only if it is an occurrence, then selects the next one: with "dog"
// selected and "cat" sought, nothing changes but the selection moves to 14. Replace All starts at
// 0 whatever is selected, so both cats go although the second was selected. It does not search its
// own insertions: "Cat cat" contains the text sought, yet the count is 2. Afterwards the last
// replacement is selected, here 28 to 35; with no hit the count is 0 and the caret is at the
// start.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceTest,
    testing::Values(ReplaceCase{"found_in_another_letter_case",
                                kUILanguageEnglish,
                                true,
                                false,
                                u"good",
                                u"Nice",
                                {u"Good", 0},
                                {u"Nice dog. ", u"Bad cat. ", u"Good cat."},
                                Place{u"Good", 0}},
                    ReplaceCase{"selection_that_is_no_occurrence",
                                kUILanguageEnglish,
                                true,
                                false,
                                u"cat",
                                u"bird",
                                {u"dog", 0},
                                {u"Good dog. ", u"Bad cat. ", u"Good cat."},
                                Place{u"cat", 0}},
                    ReplaceCase{"goes_on_after_the_replacement",
                                kUILanguageEnglish,
                                true,
                                false,
                                u"cat",
                                u"cats",
                                {u"cat", 0},
                                {u"Good dog. ", u"Bad cats. ", u"Good cat."},
                                Place{u"cat", 1}},
                    ReplaceCase{"last_one_then_not_found",
                                kUILanguageJapanese,
                                true,
                                false,
                                u"dog",
                                u"bird",
                                {u"dog", 0},
                                {u"Good bird. ", u"Bad cat. ", u"Good cat."},
                                std::nullopt,
                                -1,
                                kNotFoundJapanese},
                    ReplaceCase{"all_once_each_from_the_start",
                                kUILanguageEnglish,
                                true,
                                true,
                                u"CAT",
                                u"Cat cat",
                                {u"cat", 1},
                                {u"Good dog. ", u"Bad Cat cat. ", u"Good Cat cat."},
                                Place{u"Cat cat", 1},
                                2},
                    ReplaceCase{"all_by_nothing",
                                kUILanguageEnglish,
                                true,
                                true,
                                u"good ",
                                u"",
                                {},
                                {u"dog. ", u"Bad cat. ", u"cat."},
                                std::nullopt,
                                2},
                    ReplaceCase{"all_in_the_translation",
                                kUILanguageEnglish,
                                false,
                                true,
                                u"猫",
                                u"鳥",
                                {},
                                {u"良い犬。", u"悪い鳥。", u"良い鳥。"},
                                Place{u"鳥", 1},
                                2},
                    ReplaceCase{"all_not_found",
                                kUILanguageEnglish,
                                true,
                                true,
                                u"bird",
                                u"cat",
                                {},
                                {u"Good dog. ", u"Bad cat. ", u"Good cat."},
                                Place{},
                                0,
                                kNotFoundEnglish},
                    ReplaceCase{"all_not_found_japanese",
                                kUILanguageJapanese,
                                false,
                                true,
                                u"鳥",
                                u"猫",
                                {},
                                {u"良い犬。", u"悪い猫。", u"良い猫。"},
                                Place{},
                                0,
                                kNotFoundJapanese}),
    [](const testing::TestParamInfo<ReplaceCase>& info) { return std::string(info.param.name); });

// Makes three edits, two cats at once, then one "dog", then one "Good", and takes them back one
// command at a time.
TEST_F(FindReplaceTest, ReplaceAllIsOneUndoStepAndReplaceOneEach) {
    TranslatorAssistantDoc* document = OpenAnimals();
    TEView& source = Pane(document, true);
    FindReplaceCommands& commands = source.GetFindReplaceCommands();
    EXPECT_EQ(commands.ReplaceAll({u"cat"}, u"cow"), 2);
    // Replace works on the selection, so the word has to be selected first.
    Select(source, {u"dog", 0});
    commands.Replace({u"dog"}, u"pig");
    Select(source, {u"Good", 0});
    commands.Replace({u"good"}, u"Nice");
    Settle();
    // Newest edit first: the first undo brings back only "Good", the second only "dog", and the
    // third both cats together, although they stand in different sentences.
    const std::vector<Texts> steps{
        {u"Good pig. ", u"Bad cow. ", u"Good cow."},
        {u"Good dog. ", u"Bad cow. ", u"Good cow."},
        {u"Good dog. ", u"Bad cat. ", u"Good cat."},
    };
    for (const Texts& expected : steps) {
        ASSERT_TRUE(source.SendEditCommand(ID_EDIT_UNDO));
        // The sentences are compared only after the undo has worked through the document.
        Settle();
        EXPECT_EQ(SourceSentences(document), expected);
    }
}

// The document window's commands reach the pane that has the focus.
TEST_F(FindReplaceTest, TheViewSendsTheCommandsToTheActivePane) {
    TranslatorAssistantDoc* document = OpenAnimals();
    TEView& source = Pane(document, true);
    TEView& translation = Pane(document, false);
    // This text stands only in the translation, at 0 and 8, so a hit proves which pane got the
    // command.
    SaveFindSettings({u"良い"});
    Layout(document).OnTogglePane();
    // ASSERT, because the checks below say nothing if the wrong pane is active.
    ASSERT_EQ(Layout(document).GetActivePane(), &translation);
    translation.SetSelection(0, 0);
    ASSERT_TRUE(ViewOf(document)->OnCmdMsg(ID_FIND_AGAIN, CommandCode::Execute, nullptr));
    EXPECT_EQ(Selection(translation), RangeOf(translation, {u"良い", 0}));
    Layout(document).OnTogglePane();
    ASSERT_EQ(Layout(document).GetActivePane(), &source);
    Select(source, {u"Bad", 0});
    // Now the source pane is active, so its selection becomes the find text, with its letter case
    // kept.
    ASSERT_TRUE(ViewOf(document)->OnCmdMsg(ID_ENTER_FIND_STRING, CommandCode::Execute, nullptr));
    EXPECT_EQ(LoadFindSettings().text, u"Bad");
}

TEST_F(FindReplaceTest, AReadOnlyPaneKeepsItsText) {
    TranslatorAssistantDoc* document = OpenAnimals();
    TEView& source = Pane(document, true);
    source.SetReadOnly(true);
    FindReplaceCommands& commands = source.GetFindReplaceCommands();
    // Refused, so the count is 0 although the pane holds two cats.
    EXPECT_EQ(commands.ReplaceAll({u"cat"}, u"a much longer cow"), 0);
    Select(source, {u"dog", 0});
    commands.Replace({u"dog"}, u"a much longer pig");
    // A refused Replace does not go on to another occurrence either.
    EXPECT_EQ(Selection(source), RangeOf(source, {u"dog", 0}));
    Settle();
    EXPECT_EQ(SourceSentences(document), (Texts{u"Good dog. ", u"Bad cat. ", u"Good cat."}));
    // Two refused commands, two beeps, and no alert about a text not found.
    EXPECT_EQ(beeps, (std::vector<UINT>{0, 0}));
    EXPECT_TRUE(driver.Seen().empty());
}

TEST_F(FindReplaceTest, NotFoundOnlyBeepsWhenTheAlertIsSwitchedOff) {
    TranslatorAssistantDoc* document = OpenAnimals();
    // The same switch that the alert's own check box works; SetUp() deletes it, so later tests get
    // the alert again.
    prefs->SetLong(kFindNotFoundAlertValue, 0);
    SaveFindSettings({u"bird"});
    ASSERT_TRUE(Pane(document, true).SendEditCommand(ID_FIND_AGAIN));
    // Lets events run for a while, so that a dialog coming up late would be seen too.
    RunEventsFor(30);
    EXPECT_TRUE(driver.Seen().empty());
    EXPECT_EQ(beeps, std::vector<UINT>{0});
}

TEST_F(FindReplaceTest, TheAlertSwitchesItselfOff) {
    TranslatorAssistantDoc* document = OpenAnimals();
    SaveFindSettings({u"bird"});
    // Clears the alert's check box before OK is pressed, which switches off the next alert.
    driver.Answer({IDOK, {{IDC_ASK_AGAIN, false}}});
    ASSERT_TRUE(Pane(document, true).SendEditCommand(ID_FIND_AGAIN));
    EXPECT_EQ(driver.Seen().size(), 1u);
    ASSERT_TRUE(Pane(document, true).SendEditCommand(ID_FIND_AGAIN));
    EXPECT_EQ(driver.Seen().size(), 1u) << "the second time only a beep";
    // One beep for two commands: the first showed the alert without a beep, the second beeped in
    // its place.
    EXPECT_EQ(beeps, std::vector<UINT>{0});
}

TEST_F(FindReplaceTest, EnterFindStringRemembersTheSelection) {
    TranslatorAssistantDoc* document = OpenAnimals();
    TEView& translation = Pane(document, false);
    translation.SetSelection(0, 0);
    // An empty selection does not overwrite the remembered text, and the command reports that it
    // did nothing.
    EXPECT_FALSE(translation.SendEditCommand(ID_ENTER_FIND_STRING)) << "nothing selected";
    // SetUp() deleted the stored text, so there is nothing to look for and no alert comes up, as
    // no answer is waiting.
    EXPECT_FALSE(translation.SendEditCommand(ID_FIND_AGAIN)) << "nothing remembered";
    Select(translation, {u"良い", 0});
    ASSERT_TRUE(translation.SendEditCommand(ID_ENTER_FIND_STRING));
    EXPECT_EQ(LoadFindSettings().text, u"良い");
    ASSERT_TRUE(translation.SendEditCommand(ID_FIND_AGAIN));
    // The search starts behind the selection, so it passes the occurrence just remembered at 0 and
    // selects the one at 8.
    EXPECT_EQ(Selection(translation), RangeOf(translation, {u"良い", 1}));
}

// Raw values as they may stand in the preferences, and the settings that must be read from them.
// An absent optional or an empty byte list means that the value is not stored at all.
struct StoredCase {
    const char* name;
    // Counts bytes, not characters, and is stored apart from the bytes, so the two can disagree.
    std::optional<LONG> size;
    std::vector<BYTE> bytes;
    std::optional<LONG> wrap;
    std::u16string text;
    bool wrapAtEnd;
};

class StoredFindSettingsTest : public FindReplaceTest,
                               public testing::WithParamInterface<StoredCase> {};

TEST_P(StoredFindSettingsTest, LoadsWhatIsThereAndNoMore) {
    const StoredCase& c = GetParam();
    if (c.size) {
        prefs->SetLong(kFindTextSizeValue, *c.size);
    }
    // Skipped when empty, so the value is missing rather than there with no bytes.
    if (!c.bytes.empty()) {
        prefs->SetBinary(kFindTextValue, DWORD(c.bytes.size()), c.bytes.data());
    }
    if (c.wrap) {
        prefs->SetLong(kFindWrapAtEndValue, *c.wrap);
    }
    const FindSettings loaded = LoadFindSettings();
    EXPECT_EQ(loaded.text, c.text);
    EXPECT_EQ(loaded.wrapAtEnd, c.wrapAtEnd);
    // No case stores anything for these two, so they must come out false.
    EXPECT_FALSE(loaded.wholeWord);
    EXPECT_FALSE(loaded.caseSensitive);
}

// Bytes are read in pairs, low byte first: 2B 73 is U+732B, the cat. The stored size is a limit,
// but never past the bytes there are: 400 with four bytes gives "ab". An odd size drops the half
// character, so 3 gives "a". Zero or a negative size gives no text, even with bytes present.
// Without a stored wrap value wrapping is on.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoredFindSettingsTest,
    testing::Values(StoredCase{"nothing_stored", {}, {}, {}, u"", true},
                    StoredCase{"text_and_wrap_off", 4, {'c', 0, 0x2B, 0x73}, 0, u"c猫", false},
                    StoredCase{"size_zero_hides_the_text", 0, {'c', 0}, 1, u"", true},
                    StoredCase{"size_past_the_bytes", 400, {'a', 0, 'b', 0}, {}, u"ab", true},
                    StoredCase{"odd_size", 3, {'a', 0, 'b', 0}, {}, u"a", true},
                    StoredCase{"negative_size", -2, {'a', 0}, {}, u"", true}),
    [](const testing::TestParamInfo<StoredCase>& info) { return std::string(info.param.name); });

TEST_F(FindReplaceTest, SavedSettingsAreStoredAsUTF16) {
    SaveFindSettings({u"犬a", false});
    LONG size = 0;
    EXPECT_TRUE(prefs->GetLong(kFindTextSizeValue, size));
    // Two characters of two bytes each, with no terminating zero counted.
    EXPECT_EQ(size, 4);
    std::vector<BYTE> bytes;
    EXPECT_TRUE(prefs->GetBinary(kFindTextValue, bytes));
    // The dog is U+72AC, stored as AC 72, and "a" as 61 00.
    EXPECT_EQ(bytes, (std::vector<BYTE>{0xAC, 0x72, 'a', 0}));
    // Starts at -1, so that the 0 below can only come from the preferences.
    LONG wrap = -1;
    EXPECT_TRUE(prefs->GetLong(kFindWrapAtEndValue, wrap));
    EXPECT_EQ(wrap, 0);
}

// `name` goes into the test's name and its picture's file name; `caption` is the Find dialog's
// title in that UI language.
struct DialogCase {
    const char* name;
    LONG language;
    const char* caption;
};

class FindReplaceDialogTest : public FindReplaceTest,
                              public testing::WithParamInterface<DialogCase> {
protected:
    // For the Find dialog in English this ends in "/findreplace-find-english.png". The UI language
    // in the name keeps one run from overwriting the other's picture.
    std::string Picture(const char* dialog) const {
        return std::string(SCREENSHOT_DIR) + "/findreplace-" + dialog + "-" + GetParam().name +
               ".png";
    }
};

TEST_P(FindReplaceDialogTest, FindDialogSearchesForWhatIsTyped) {
    UILanguageScope language(GetParam().language);
    TranslatorAssistantDoc* document = OpenAnimals();
    TEView& source = Pane(document, true);
    SaveFindSettings({u"dog", true});
    // The check box is the reverse of the setting: checked, it stores wrapAtEnd as false.
    driver.Answer({IDOK, {{IDC_STOP_AT_END, true}}, Picture("find"), [](QDialog& dialog) {
                       // The field comes up with the remembered text.
                       EXPECT_EQ(FieldText(dialog, IDC_FIND_TEXT), u"dog");
                       EXPECT_TRUE(Enabled(dialog, IDOK));
                       TypeInto(dialog, IDC_FIND_TEXT, u"");
                       // The button follows the field on every change: off when it is emptied, on
                       // again with the next text.
                       EXPECT_FALSE(Enabled(dialog, IDOK)) << "nothing to find";
                       TypeInto(dialog, IDC_FIND_TEXT, u"bad");
                       EXPECT_TRUE(Enabled(dialog, IDOK));
                   }});
    ASSERT_TRUE(source.SendEditCommand(ID_FIND));
    ASSERT_EQ(driver.Seen().size(), 1u);
    EXPECT_EQ(driver.Seen()[0].caption, QString::fromUtf8(GetParam().caption));
    // "bad" finds "Bad" at 10 to 13, and it is the text as typed, not as found, that is
    // remembered.
    EXPECT_EQ(Selection(source), RangeOf(source, {u"Bad", 0}));
    const FindSettings remembered = LoadFindSettings();
    EXPECT_EQ(remembered.text, u"bad");
    EXPECT_FALSE(remembered.wrapAtEnd) << "Stop at End of Document was checked";
}

TEST_P(FindReplaceDialogTest, EnterFindsUnlessTheFieldIsEmpty) {
    UILanguageScope language(GetParam().language);
    TranslatorAssistantDoc* document = OpenAnimals();
    TEView& source = Pane(document, true);
    // The second Return closes the dialog from inside this function, before the IDOK given here
    // could be needed.
    driver.Answer({IDOK, {}, {}, [](QDialog& dialog) {
                       QWidget* field = GetDlgItem(&dialog, IDC_FIND_TEXT);
                       TypeInto(dialog, IDC_FIND_TEXT, u"");
                       // Return must do no more than the disabled button would.
                       QTest::keyClick(field, Qt::Key_Return);
                       EXPECT_TRUE(dialog.isVisible()) << "nothing to find: the dialog stays";
                       TypeInto(dialog, IDC_FIND_TEXT, u"cat");
                       QTest::keyClick(field, Qt::Key_Return);
                       // The key click is handled at once, so the dialog is already closed here.
                       EXPECT_FALSE(dialog.isVisible());
                   }});
    ASSERT_TRUE(source.SendEditCommand(ID_FIND));
    EXPECT_EQ(Selection(source), RangeOf(source, {u"cat", 0}));
}

TEST_P(FindReplaceDialogTest, CancelledFindDialogChangesNothing) {
    UILanguageScope language(GetParam().language);
    TranslatorAssistantDoc* document = OpenAnimals();
    TEView& source = Pane(document, true);
    SaveFindSettings({u"dog", false});
    driver.Answer({IDCANCEL, {}, {}, [](QDialog& dialog) {
                       // The stored wrapAtEnd of false comes up as a checked box.
                       EXPECT_EQ(IsDlgButtonChecked(&dialog, IDC_STOP_AT_END), BST_CHECKED);
                       // Typed and then cancelled, so it must be neither searched for nor
                       // remembered.
                       TypeInto(dialog, IDC_FIND_TEXT, u"cat");
                   }});
    ASSERT_TRUE(source.SendEditCommand(ID_FIND));
    // The caret is still at the start, where the document opened. The size_t casts make the pair
    // the same type as the one Selection() returns.
    EXPECT_EQ(Selection(source), std::make_pair(size_t(0), size_t(0)));
    EXPECT_EQ(LoadFindSettings().text, u"dog");
    EXPECT_FALSE(LoadFindSettings().wrapAtEnd);
}

TEST_P(FindReplaceDialogTest, ReplaceDialogButtonsWorkOnThePane) {
    UILanguageScope language(GetParam().language);
    TranslatorAssistantDoc* document = OpenAnimals();
    TEView& translation = Pane(document, false);
    // Makes the translation the active pane before the dialog opens on it.
    Layout(document).OnTogglePane();
    translation.SetSelection(0, 0);
    const std::string picture = Picture("replace");
    // The buttons do their work while the dialog stays open, and IDCANCEL only closes it at the
    // end. The captured locals outlive the function, since the command returns after the dialog
    // has closed.
    driver.Answer({IDCANCEL, {}, {}, [&](QDialog& dialog) {
                       EXPECT_EQ(FieldText(dialog, IDC_REPLACE_TEXT), u"");
                       // Nothing is remembered, so the find field is empty and all three buttons
                       // are off.
                       for (int id : {IDC_FIND_NEXT, IDC_REPLACE_ONE, IDC_REPLACE_ALL}) {
                           EXPECT_FALSE(Enabled(dialog, id)) << id;
                       }
                       TypeInto(dialog, IDC_FIND_TEXT, u"良い");
                       TypeInto(dialog, IDC_REPLACE_TEXT, u"悪い");
                       EXPECT_TRUE(Enabled(dialog, IDC_REPLACE_ALL));
                       // Taken after typing, so that the picture shows filled fields and enabled
                       // buttons.
                       dialog.grab().save(QString::fromStdString(picture));
                       Press(dialog, IDC_FIND_NEXT);
                       EXPECT_EQ(Selection(translation), RangeOf(translation, {u"良い", 0}));
                       Press(dialog, IDC_REPLACE_ONE);
                       // The first occurrence at 0 has just been replaced, so number 0 is now the
                       // one at 8, and Replace has moved the selection there.
                       EXPECT_EQ(Selection(translation), RangeOf(translation, {u"良い", 0}))
                           << "the next one";
                       TypeInto(dialog, IDC_FIND_TEXT, u"悪い");
                       TypeInto(dialog, IDC_REPLACE_TEXT, u"赤い");
                       // Replaces two: the one that the single Replace put into the first sentence
                       // and the one the second sentence had from the start. The third sentence
                       // keeps its text.
                       Press(dialog, IDC_REPLACE_ALL);
                   }});
    ASSERT_TRUE(translation.SendEditCommand(ID_REPLACE));
    Settle();
    EXPECT_EQ(TranslatedSentences(document), (Texts{u"赤い犬。", u"赤い猫。", u"良い猫。"}));
    // The one dialog seen is the Replace dialog itself.
    EXPECT_EQ(driver.Seen().size(), 1u) << "no alert";
    // The last text sought is kept, although the dialog was closed with Cancel.
    EXPECT_EQ(LoadFindSettings().text, u"悪い") << "the find text is remembered";
}

// Runs every test of this fixture once in each UI language.
INSTANTIATE_TEST_SUITE_P(
    Languages, FindReplaceDialogTest,
    testing::Values(DialogCase{"english", kUILanguageEnglish, "Find"},
                    DialogCase{"japanese", kUILanguageJapanese, "文字列の検索"}),
    [](const testing::TestParamInfo<DialogCase>& info) { return std::string(info.param.name); });

} // namespace
