/*
 * Lets the user pick a language and give it a face and a size, with a sample that follows each
 * choice. The face, size and default controls change only current_; leaving the language copies it
 * to edited_ and stores it. Selecting a language runs onLanguageSelected(), then
 * showCurrentLanguage(), which loads current_, then UpdateControlStates(), which brings the
 * controls and the sample in line with it. currentIndex_ says which language current_ belongs to,
 * -1 meaning none, so the two have to change together. undo_ is told of each store beforehand,
 * which is what UndoChanges() relies on.
 */
#include "settings/fontoptions.h"

#include "engine/translationenginelocatorptr.h"
#include "framework/codepages.h"
#include "framework/edittext_led.h"
#include "framework/fontprefs.h"
#include "framework/localizedtext.h"
#include "framework/reportstandardexception.h"
#include "framework/textconversions.h"
#include "framework/uilanguage.h"
#include "platform/ui/qtext.h"
#include "platform/ui/resources.h"
#include "platform/win/gdifonts.h"
#include "settings/fontpagelanguages.h"
#include "settings/languagefont.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <exception>
#include <set>

namespace {

// The screen's faces, without the vertical ones ("@" before the name).
std::vector<std::string> screenFaces() {
    // With DEFAULT_CHARSET and no face name, the enumeration reports a font once per character set
    // it supports; the set keeps one copy of the name.
    std::set<std::string> faces;
    LOGFONTA any{};
    any.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExA(any, [&](const LOGFONTA& font, const NEWTEXTMETRICEXA&, DWORD) {
        const std::string face(font.lfFaceName, strnlen(font.lfFaceName, LF_FACESIZE));
        if (!face.empty() && face.front() != '@')
            faces.insert(face);
        return 1;
    });
    std::vector<std::string> sorted(faces.begin(), faces.end());
    // The set is in byte order, capitals before small letters. This sort ignores case and, being
    // stable, leaves names that differ only in case in byte order.
    std::stable_sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
        return QStringFromAnsi(a).compare(QStringFromAnsi(b), Qt::CaseInsensitive) < 0;
    });
    return sorted;
}

// The UI language's own language, whose font shows a message in it.
std::u16string uiLanguageName() {
    return GetUILanguage() == kUILanguageEnglish ? u"English" : u"Japanese";
}

void buildPage(QWidget& page, bool japanese) {
    const auto text = [japanese](const char* english, const char* inJapanese) {
        return QString::fromUtf8(japanese ? inJapanese : english);
    };
    auto* outer = new QVBoxLayout(&page);
    auto* group =
        new QGroupBox(text("Select Font for Language", "各言語を表示するフォント"), &page);
    outer->addWidget(group);
    auto* grid = new QGridLayout(group);
    auto* languages = new QListWidget(group);
    SetDlgCtrlID(languages, FontOptions::IDC_LANGUAGES);
    grid->addWidget(languages, 0, 0, 4, 1);
    auto* faces = new QComboBox(group);
    SetDlgCtrlID(faces, FontOptions::IDC_FACES);
    faces->setMinimumContentsLength(18);
    grid->addWidget(faces, 0, 1);
    auto* sizes = new QComboBox(group);
    SetDlgCtrlID(sizes, FontOptions::IDC_SIZES);
    grid->addWidget(sizes, 1, 1);
    grid->addWidget(MakeControl<QPushButton>(group, FontOptions::IDC_DEFAULT_FONT,
                                             text("Use &Default Font", "デフォルトを使用(&D)")),
                    2, 1);
    // The list spans rows 0 to 3. Row 3 holds nothing else and takes the spare height, which keeps
    // the three controls beside the list at the top.
    grid->setRowStretch(3, 1);
    // Holds the place only until LoadFromPrefs() puts an EditText_Led in its cell, with the same
    // id and minimum size.
    auto* sample =
        MakeControl<QLabel>(group, FontOptions::IDC_SAMPLE,
                            text("The quick brown fox jumped over the lazy dog.",
                                 "このフォントを使用したとき、日本語がこのように表示されます。"));
    sample->setMinimumHeight(90);
    grid->addWidget(sample, 4, 0, 1, 2);
}

} // namespace

FontOptions::FontOptions() : PreferencesEditorPage(kTemplateId) {}

void FontOptions::RegisterTemplates() {
    RegisterDialogTemplate(
        ResourceName(kTemplateId, kUILanguageEnglish),
        {QStringLiteral("Fonts"), [](QWidget& page) { buildPage(page, false); }});
    RegisterDialogTemplate(
        ResourceName(kTemplateId, kUILanguageJapanese),
        {QString::fromUtf8("フォント"), [](QWidget& page) { buildPage(page, true); }});
}

// A second run would connect the signals twice and fill the lists again, so a languageList_
// already set ends it.
void FontOptions::LoadFromPrefs() {
    if (languageList_)
        return;
    languageList_ = static_cast<QListWidget*>(GetDlgItem(IDC_LANGUAGES));
    faceList_ = static_cast<QComboBox*>(GetDlgItem(IDC_FACES));
    sizeList_ = static_cast<QComboBox*>(GetDlgItem(IDC_SIZES));
    defaultButton_ = static_cast<QPushButton*>(GetDlgItem(IDC_DEFAULT_FONT));
    QWidget* placeholder = GetDlgItem(IDC_SAMPLE);
    QWidget* group = placeholder->parentWidget();
    sample_ = new EditText_Led(false, group);
    SetDlgCtrlID(sample_, IDC_SAMPLE);
    sample_->setMinimumSize(placeholder->minimumSize());
    // replaceWidget() hands back the old layout item, which the caller owns, and leaves the label
    // alive. With both deleted, IDC_SAMPLE finds the new control.
    delete group->layout()->replaceWidget(placeholder, sample_);
    delete placeholder;

    connect(languageList_, &QListWidget::currentRowChanged, this, [this] { onLanguageSelected(); });
    // activated comes from a user's choice and not from setCurrentIndex(), so
    // UpdateControlStates() can set the box without coming back here.
    connect(faceList_, &QComboBox::activated, this, [this](int index) {
        onFaceSelected(faceList_->itemData(index).toByteArray().toStdString());
    });
    connect(sizeList_, &QComboBox::activated, this,
            [this](int index) { onSizeSelected(sizeList_->itemText(index).toInt()); });

    try {
        TranslationEngineLocatorPtr locator;
        locator.Create();
        languages_ = MergeLanguageLists(locator.GetSourceLanguageNames(true),
                                        locator.GetTargetLanguageNames(true));
    } catch (...) {
        // Told once the sheet shows, so that whoever opened it is not kept
        // waiting by the alert.
        QTimer::singleShot(0, this, [failure = std::current_exception()] {
            RunReportingExceptions([&] { std::rethrow_exception(failure); });
        });
    }
    // Filling the list and selecting row 0 stay silent, because the faces and sizes have to be
    // there before onLanguageSelected() selects among them.
    const QSignalBlocker quiet(languageList_);
    for (const std::u16string& language : languages_)
        languageList_->addItem(QString::fromStdU16String(LanguageDisplayName(language)));

    if (faces_.empty())
        faces_ = screenFaces();
    for (const std::string& face : faces_)
        faceList_->addItem(QStringFromAnsi(face), QByteArray::fromStdString(face));
    for (int points : kPointSizes)
        sizeList_->addItem(QString::number(points));

    if (!languages_.empty())
        languageList_->setCurrentRow(0);
    // With no previous language, the call below stores nothing. An empty list gives row -1, which
    // disables the face and size boxes.
    currentIndex_ = -1;
    onLanguageSelected();
}

std::u16string FontOptions::currentLanguage() const {
    return currentIndex_ >= 0 ? languages_[size_t(currentIndex_)] : std::u16string();
}

// The font is stored before currentIndex_ moves, since current_ still belongs to the language
// being left.
void FontOptions::onLanguageSelected() {
    if (currentIndex_ >= 0)
        storeCurrentFont();
    currentIndex_ = languageList_->currentRow();
    showCurrentLanguage();
}

void FontOptions::showCurrentLanguage() {
    if (currentIndex_ < 0) {
        UpdateControlStates();
        return;
    }
    const std::u16string language = currentLanguage();
    if (IsCodePageInstalled(int32_t(CodePageForLanguageW(language)))) {
        sample_->SetText(LanguageSampleText(language));
        sample_->SetLanguage(language);
        // A font chosen earlier in this sheet wins over the stored one when the user comes back to
        // its language.
        const auto edited = edited_.find(language);
        current_ = edited != edited_.end() ? edited->second : GetFontPrefW(language, true);
    } else {
        sample_->SetText(ByUILanguageW(
            "The codepage needed to display this language is not installed.",
            "この言語を表示するのに必要なコードページがインストールされていません。"));
        sample_->SetLanguage(uiLanguageName());
        current_ = GetFontPrefW(uiLanguageName(), false);
    }
    UpdateControlStates();
}

void FontOptions::onFaceSelected(const std::string& face) {
    LOGFONTA font = FaceHeightAndStyleOnly(current_);
    // strncpy() writes at most LF_FACESIZE - 1 bytes, so the cleared last byte ends the string: a
    // name of 40 bytes is cut to 31.
    std::memset(font.lfFaceName, 0, LF_FACESIZE);
    std::strncpy(font.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    current_ = font;
    UpdateControlStates();
}

void FontOptions::onSizeSelected(int points) {
    LOGFONTA font = FaceHeightAndStyleOnly(current_);
    font.lfHeight = FontHeightForPoints(points, ScreenPixelsPerInch());
    current_ = font;
    UpdateControlStates();
}

void FontOptions::onUseDefaultFont() {
    if (currentIndex_ < 0)
        return;
    current_ = GetFontPrefW(currentLanguage(), false);
    UpdateControlStates();
}

bool FontOptions::OnCommand(int id) {
    if (id != IDC_DEFAULT_FONT)
        return false;
    onUseDefaultFont();
    return true;
}

void FontOptions::UpdateControlStates() {
    if (!languageList_)
        return;
    if (currentIndex_ < 0) {
        faceList_->setEnabled(false);
        sizeList_->setEnabled(false);
        return;
    }
    faceList_->setEnabled(true);
    sizeList_->setEnabled(true);
    // MatchFixedString ignores case. A face that is not listed gives -1, so the box shows no
    // selection while current_ keeps the face. A size outside kPointSizes, say 13 points, does the
    // same below.
    faceList_->setCurrentIndex(
        faceList_->findText(QStringFromAnsi(std::string(current_.lfFaceName,
                                                        strnlen(current_.lfFaceName, LF_FACESIZE))),
                            Qt::MatchFixedString));
    sizeList_->setCurrentIndex(sizeList_->findText(
        QString::number(PointsOfFont(current_, ScreenPixelsPerInch())), Qt::MatchExactly));
    const LOGFONTA defaultFont = GetFontPrefW(currentLanguage(), false);
    defaultButton_->setEnabled(
        current_.lfHeight != defaultFont.lfHeight || current_.lfWidth != defaultFont.lfWidth ||
        std::strncmp(current_.lfFaceName, defaultFont.lfFaceName, LF_FACESIZE) != 0);
    sample_->SetTextFont(TextFontFromLogFont(current_));
}

// The old value has to be remembered before it is overwritten, or Cancel could not bring it back.
void FontOptions::storeFont(const std::u16string& language, const LOGFONTA& font) {
    const std::string name = WideToMultiByte(language);
    undo_.RememberBeforeStoring(name);
    StoreLanguageFont(name, font);
}

void FontOptions::storeCurrentFont() {
    const std::u16string language = currentLanguage();
    edited_[language] = current_;
    storeFont(language, current_);
}

// The current font goes into edited_ first, so the loop covers it too. Forget() comes last because
// storeFont() tells undo_ of each store.
void FontOptions::SaveToPrefs() {
    if (currentIndex_ >= 0)
        storeCurrentFont();
    for (const auto& [language, font] : edited_)
        storeFont(language, font);
    undo_.Forget();
}

// edited_ is cleared before the page is shown again; otherwise showCurrentLanguage() would take
// the discarded edit instead of the restored font.
void FontOptions::UndoChanges() {
    undo_.Undo();
    edited_.clear();
    showCurrentLanguage();
}
