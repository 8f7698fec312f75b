// The font page as a user works it: a language from the engine's list, a
// face and a size, the default font, and what reaches the shared "Fonts"
// key when a language is left, on OK and on Cancel.

#include "settings/fontoptions.h"

#include "framework/apptesting.h"
#include "framework/edittext_led.h"
#include "framework/fontprefs.h"
#include "platform/engine/standin/standintesting.h"
#include "platform/testing/dialogdriver.h"
#include "platform/win/gdifonts.h"
#include "settings/languagefont.h"
#include "settings/settingstesting.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>

#include <cstring>
#include <memory>

namespace {

// Drives the page through its widgets, so that the page's own signal handlers do the work. The
// tests call open() themselves, since the page reads the engine's languages and the stored fonts
// as it opens, and both have to be set up before. engine is declared before sheet and so outlives
// it.
class FontPage : public SettingsTest {
protected:
    void open() {
        page = new FontOptions;
        sheet = std::make_unique<TestSheet>(page);
    }
    QListWidget* languages() const {
        return static_cast<QListWidget*>(page->GetDlgItem(FontOptions::IDC_LANGUAGES));
    }
    QComboBox* combo(int id) const { return static_cast<QComboBox*>(page->GetDlgItem(id)); }
    QPushButton* defaultButton() const {
        return static_cast<QPushButton*>(page->GetDlgItem(FontOptions::IDC_DEFAULT_FONT));
    }
    // As a user picks an entry of a drop-down list.
    static void choose(QComboBox* box, int index) {
        // setCurrentIndex() alone does not emit activated, which is the signal the page listens
        // to.
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    // points has to be one of kPointSizes; another number is not found and chooses index -1.
    void chooseSize(int points) {
        choose(combo(FontOptions::IDC_SIZES),
               combo(FontOptions::IDC_SIZES)->findText(QString::number(points)));
    }
    // Moving to another row makes the page store the font of the language it leaves. A name
    // missing from the list ends only this helper, not the test that called it.
    void selectLanguage(const char16_t* language) {
        const auto& names = page->Languages();
        const auto found = std::find(names.begin(), names.end(), language);
        ASSERT_NE(found, names.end());
        languages()->setCurrentRow(int(found - names.begin()));
    }
    static std::string face(const LOGFONTA& font) {
        return std::string(font.lfFaceName, strnlen(font.lfFaceName, LF_FACESIZE));
    }

    ScopedStandInServer engine;
    FontOptions* page = nullptr;
    std::unique_ptr<TestSheet> sheet;
};

} // namespace

// The order is that of the engine's lists, not of the page's table of names. The sample is English
// in both runs because it follows the selected language, row 0, and not the UI language.
TEST_F(FontPage, ListsTheEnginesLanguagesByTheirNamesInTheUILanguage) {
    struct Case {
        LONG uiLanguage;
        QStringList shown;
    };
    const Case cases[] = {
        {kUILanguageEnglish, {"English", "Japanese", "Chinese", "Korean", "Arabic"}},
        {kUILanguageJapanese,
         {QString::fromUtf8("英語"), QString::fromUtf8("日本語"), QString::fromUtf8("中国語"),
          QString::fromUtf8("韓国語"), QString::fromUtf8("アラビア語")}},
    };
    for (const Case& test : cases) {
        UILanguageScope language(test.uiLanguage);
        open();
        QStringList shown;
        for (int row = 0; row < languages()->count(); ++row)
            shown << languages()->item(row)->text();
        EXPECT_EQ(shown, test.shown);
        EXPECT_EQ(languages()->currentRow(), 0);
        auto* sample = static_cast<EditText_Led*>(page->GetDlgItem(FontOptions::IDC_SAMPLE));
        EXPECT_EQ(sample->GetWholeText(), u"The quick brown fox jumped over the lazy dog");
        // One entry for each of kPointSizes.
        EXPECT_EQ(combo(FontOptions::IDC_SIZES)->count(), 16);
        EXPECT_TRUE(combo(FontOptions::IDC_FACES)->isEnabled());
    }
}

TEST_F(FontPage, FaceAndSizeChoicesMakeTheCurrentFont) {
    LOGFONTA bold = GetFontPref("Japanese", false);
    bold.lfWeight = FW_BOLD;
    bold.lfItalic = 1;
    // Unlike what a choice leaves behind, so that the reset to DEFAULT_CHARSET and 0 checked below
    // can be seen.
    bold.lfCharSet = SHIFTJIS_CHARSET;
    bold.lfPitchAndFamily = 0x31;
    storeFont("Japanese", bold);
    open();
    selectLanguage(u"Japanese");
    EXPECT_EQ(face(page->CurrentFont()), face(bold));
    EXPECT_EQ(combo(FontOptions::IDC_FACES)->currentText().toStdString(), face(bold))
        << "the stored face is the one selected";

    chooseSize(10);
    EXPECT_EQ(page->CurrentFont().lfHeight, FontHeightForPoints(10, ScreenPixelsPerInch()));
    EXPECT_EQ(combo(FontOptions::IDC_SIZES)->currentText(), "10");

    QComboBox* faces = combo(FontOptions::IDC_FACES);
    // Picks an entry other than the selected one, so that the face really changes.
    const int other = faces->currentIndex() == 0 ? 1 : 0;
    choose(faces, other);
    const LOGFONTA chosen = page->CurrentFont();
    EXPECT_EQ(QString::fromStdString(face(chosen)), faces->itemText(other));
    EXPECT_EQ(chosen.lfWeight, FW_BOLD) << "a face keeps the weight";
    EXPECT_EQ(chosen.lfItalic, 1) << "and the slant";
    EXPECT_EQ(chosen.lfCharSet, DEFAULT_CHARSET);
    EXPECT_EQ(chosen.lfPitchAndFamily, 0);
    EXPECT_EQ(chosen.lfHeight, FontHeightForPoints(10, ScreenPixelsPerInch()));
    EXPECT_TRUE(defaultButton()->isEnabled());
}

// Choosing a size changes only the page's current font. Leaving Japanese writes it, while Korean,
// still selected, waits for ApplyIfCreated().
TEST_F(FontPage, ALanguageIsStoredWhenLeftAndTheRestOnOK) {
    open();
    selectLanguage(u"Japanese");
    chooseSize(20);
    const LOGFONTA japanese = page->CurrentFont();
    EXPECT_TRUE(storedFont("Japanese").empty());
    selectLanguage(u"Korean");
    ASSERT_EQ(storedFont("Japanese").size(), sizeof(LOGFONTA));
    // The record is stored whole, so it has to match the page's font byte for byte.
    EXPECT_EQ(std::memcmp(storedFont("Japanese").data(), &japanese, sizeof japanese), 0);

    chooseSize(24);
    EXPECT_TRUE(storedFont("Korean").empty());
    page->ApplyIfCreated();
    EXPECT_EQ(storedFont("Korean").size(), sizeof(LOGFONTA));
    EXPECT_EQ(storedFont("Japanese").size(), sizeof(LOGFONTA));
}

// English is row 0, so its stored 36 points show as soon as the page opens. Storing a font equal
// to the default deletes the value, which then reads back as empty.
TEST_F(FontPage, TheDefaultFontAgainDeletesTheLanguagesValue) {
    LOGFONTA large = GetFontPref("English", false);
    large.lfHeight = FontHeightForPoints(36, ScreenPixelsPerInch());
    storeFont("English", large);
    open();
    EXPECT_EQ(page->CurrentFont().lfHeight, large.lfHeight);
    ASSERT_TRUE(defaultButton()->isEnabled());
    defaultButton()->click();
    EXPECT_FALSE(defaultButton()->isEnabled());
    page->ApplyIfCreated();
    EXPECT_TRUE(storedFont("English").empty()) << "no copy of the default is kept";
}

// Covers both ways back: Japanese had no value and loses the one it got, Korean had a bold font
// and gets exactly that again. Selecting Chinese serves to have Korean's 12 points stored before
// the undo.
TEST_F(FontPage, CancelPutsEveryLanguageBack) {
    LOGFONTA korean = GetFontPref("Korean", false);
    korean.lfWeight = FW_BOLD;
    storeFont("Korean", korean);
    open();
    selectLanguage(u"Japanese");
    chooseSize(28);
    selectLanguage(u"Korean");
    chooseSize(12);
    selectLanguage(u"Chinese");
    ASSERT_EQ(storedFont("Japanese").size(), sizeof(LOGFONTA));
    ASSERT_NE(std::memcmp(storedFont("Korean").data(), &korean, sizeof korean), 0);

    page->UndoIfCreated();
    EXPECT_TRUE(storedFont("Japanese").empty());
    ASSERT_EQ(storedFont("Korean").size(), sizeof(LOGFONTA));
    EXPECT_EQ(std::memcmp(storedFont("Korean").data(), &korean, sizeof korean), 0);

    // The edits are gone from the page too.
    selectLanguage(u"Japanese");
    // With the edits cleared and no value stored, the page shows the default font.
    EXPECT_EQ(page->CurrentFont().lfHeight, GetFontPref("Japanese", false).lfHeight);
}

// The answer is prepared before the page opens; the alert comes from a zero timer, so it appears
// only once events run. An empty list leaves no current language, which is what disables both
// boxes.
TEST_F(FontPage, WithoutAnEngineTheUserIsToldAndNothingCanBeChosen) {
    engine.Unregister();
    DialogDriver driver;
    driver.Answer({IDOK});
    open();
    ASSERT_TRUE(RunEventsUntil([&] { return !driver.Seen().empty(); }));
    EXPECT_EQ(languages()->count(), 0);
    EXPECT_FALSE(combo(FontOptions::IDC_FACES)->isEnabled());
    EXPECT_FALSE(combo(FontOptions::IDC_SIZES)->isEnabled());
}
