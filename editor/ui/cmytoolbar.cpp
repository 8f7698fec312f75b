/*
 * Supplies the main toolbar's buttons, pictures, labels and default set, all looked up by command
 * id in one table. Loading goes through the base class and then ResetButtons, which refills the
 * bar from the saved buttons. RestoreToolBarState and SaveToolBarState exchange the button state
 * and the label switch with the preference file.
 */
#include "editor/ui/cmytoolbar.h"

#include "editor/document/translatorassistantpreffile.h"
#include "editor/ui/editorcommandids.h"
#include "framework/appbase.h"
#include "framework/localizedtext.h"
#include "platform/ui/beep.h"
#include "platform/ui/commands.h"
#include "platform/ui/qtext.h"
#include "platform/ui/shell.h"
#include "platform/ui/windowops.h"

#include <QAction>
#include <QPainter>

#include <algorithm>
#include <array>

namespace {

struct LabelledButton {
    UINT command;
    const char* english;
    const char* japanese;
    bool shownByDefault;
};

// The count is part of the type: a row too many does not compile, while a row too few leaves a
// zeroed entry with command 0 and null labels, which a lookup of a separator would then find.
constexpr std::array<LabelledButton, 20> kLabels{{
    {ID_FILE_NEW, "New", "新規", true},
    {ID_FILE_OPEN, "Open", "開く", true},
    {ID_FILE_SAVE, "Save", "保存", true},
    {ID_FILE_PRINT, "Print", "印刷", true},
    {ID_EDIT_CUT, "Cut", "切り取り", true},
    {ID_EDIT_COPY, "Copy", "コピー", true},
    {ID_EDIT_PASTE, "Paste", "貼り付け", true},
    {ID_SET_SENTENCE_END, "Set End", "文末指定", true},
    {ID_REMOVE_SENTENCE_END, "Remove End", "文末解除", true},
    {ID_TRANSLATE_ALL, "Translate All", "全翻訳", true},
    {ID_TRANSLATE_SELECTION, "Translate", "翻訳", true},
    {ID_STOP_TRANSLATION, "Stop", "中止", true},
    {ID_SHOW_BACKTRANS, "BackTrans", "逆方向翻訳", true},
    {ID_LOOKUP_WORD, "Look Up", "辞書引き", true},
    {ID_SENTENCE_PROPERTIES, "Properties", "文設定", true},
    {ID_FIND, "Find", "文字列の検索", true},
    {ID_FIND_AGAIN, "Find Again", "次を検索", true},
    {ID_ENTER_FIND_STRING, "Find String", "検索文字列を入力", true},
    {ID_REPLACE, "Replace", "文字列の置換", true},
    {ID_ALTERNATE_WORD_DIALOG, "Alternates", "別訳語", false},
}};

// A button's label in the UI language.
QString labelText(const LabelledButton& button) {
    return QString::fromStdU16String(ByUILanguageW(button.english, button.japanese));
}

constexpr const char* kShowLabel = "ShowLabel";
constexpr QSize kPictureSize{16, 15};

// Null for a command without a row. The pointer goes into kLabels and so stays valid for the whole
// run.
const LabelledButton* labelledButton(UINT command) {
    auto found = std::find_if(kLabels.begin(), kLabels.end(),
                              [command](const LabelledButton& b) { return b.command == command; });
    return found == kLabels.end() ? nullptr : &*found;
}

// A button's picture: the first character of its label on a colour of its group.
QPixmap picture(UINT command) {
    const LabelledButton* button = labelledButton(command);
    QPixmap pixmap(kPictureSize);
    pixmap.fill(Qt::transparent);
    // Without a label there is no letter to draw, so the picture stays transparent but has the
    // full 16 by 15 size.
    if (!button)
        return pixmap;
    QColor colour(0x3a, 0x6e, 0xa5);
    // The ranges rest on the id values: 5005 to 5009 takes in ID_TRANSLATE_ALL (5006) and
    // ID_STOP_TRANSLATION (5007), and 6001 to 6004 the four find commands. A command outside the
    // tests, such as ID_FILE_NEW, keeps the blue above.
    if (command >= ID_TRANSLATE_SELECTION && command <= ID_SHOW_BACKTRANS)
        colour = QColor(0x2e, 0x8b, 0x57);
    else if (command >= ID_FIND && command <= ID_REPLACE)
        colour = QColor(0x8b, 0x5a, 0x2b);
    else if (command == ID_SET_SENTENCE_END || command == ID_REMOVE_SENTENCE_END)
        colour = QColor(0x80, 0x3a, 0x8b);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // The shape runs from 0.5 to 15.5 across and from 0.5 to 14.5 down, half a pixel inside the
    // picture on each side.
    painter.drawRoundedRect(QRectF(0.5, 0.5, kPictureSize.width() - 1, kPictureSize.height() - 1),
                            3, 3);
    QFont font = painter.font();
    font.setPixelSize(kPictureSize.height() - 3);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // The letter follows the UI language at the moment of drawing: ID_FILE_OPEN gives "O" in
    // English and "開" in Japanese.
    painter.drawText(pixmap.rect(), Qt::AlignCenter, labelText(*button).left(1));
    return pixmap;
}

} // namespace

CMyToolBar::CMyToolBar(QWidget* parent) : CVeskToolBarEx(parent) {}

ToolBarTemplate CMyToolBar::ToolBarResource() {
    // A 0 stands for a separator, as ResetButtons also takes it. The picture function is handed
    // over rather than called here.
    return {kPictureSize,
            {ID_FILE_NEW,
             ID_FILE_OPEN,
             ID_FILE_SAVE,
             ID_FILE_PRINT,
             0,
             ID_EDIT_CUT,
             ID_EDIT_COPY,
             ID_EDIT_PASTE,
             0,
             ID_SET_SENTENCE_END,
             ID_REMOVE_SENTENCE_END,
             0,
             ID_TRANSLATE_ALL,
             ID_TRANSLATE_SELECTION,
             ID_STOP_TRANSLATION,
             0,
             ID_SHOW_BACKTRANS,
             0,
             ID_SENTENCE_PROPERTIES,
             0,
             ID_FIND,
             ID_FIND_AGAIN,
             ID_ENTER_FIND_STRING,
             ID_REPLACE},
            picture};
}

std::string CMyToolBar::LabelOf(UINT command) {
    const LabelledButton* button = labelledButton(command);
    return button ? ByUILanguage(button->english, button->japanese) : std::string();
}

bool CMyToolBar::ShownByDefault(UINT command) {
    const LabelledButton* button = labelledButton(command);
    return button && button->shownByDefault;
}

bool CMyToolBar::LoadToolBarEx(int resourceId) {
    // When the base cannot load the resource, the default set is not applied and the failure goes
    // back to the caller.
    if (!CVeskToolBarEx::LoadToolBarEx(resourceId))
        return false;
    ResetButtons();
    return true;
}

std::string CMyToolBar::GetButtonText(int index) {
    const QList<QAction*> buttons = actions();
    // The index counts the bar's actions; one outside them gives an empty text instead of reading
    // past the list.
    if (index < 0 || index >= buttons.size())
        return {};
    return LabelOf(GetCommandId(buttons[index]));
}

void CMyToolBar::ResetButtons() {
    ClearButtons();
    for (const SavedButton& button : GetSavedButtons()) {
        if (button.command == 0 || !find(button.command) || ShownByDefault(button.command))
            AddSavedButton(button);
    }
    // Once after the loop, when the whole set is in place, not for each button.
    ApplyButtonSize();
}

void CMyToolBar::SetShowText(bool show) {
    CVeskToolBarEx::SetShowText(show);
    // Has to follow the base call, so that tooltips end up on whatever the base did with them.
    SetToolTips(true);
}

void CMyToolBar::OnHelp() {
    // The folder and the file name are joined with nothing between them, so the folder has to end
    // in a separator. Without an application object the bare name is used.
    const std::string help = AppBase::Instance()
                                 ? AppBase::Instance()->GetProgramFolder() + "toolbar.hlp"
                                 : std::string("toolbar.hlp");
    // ShellExecute reports success by a value above 32.
    if (ShellExecuteA(nullptr, "open", help.c_str(), nullptr, nullptr, SW_SHOWNORMAL) <= 32)
        MessageBeep(MB_ICONEXCLAMATION);
}

void CMyToolBar::RestoreToolBarState(const std::string& valueName) {
    TranslatorAssistantPrefFile prefs;
    std::vector<BYTE> state;
    // Without a stored value the bar keeps the buttons it has.
    if (prefs.GetBinary(valueName, state))
        RestoreButtonState(state);
    LONG showLabel = 0;
    prefs.GetLong(kShowLabel, showLabel);
    // Any stored number but 0 means labels on; SetShowText runs just when that differs from the
    // present state.
    if ((showLabel != 0) != GetShowText())
        SetShowText(showLabel != 0);
}

// The name covers the button set alone. The label switch goes under the fixed "ShowLabel", so
// states saved under different names share one switch.
void CMyToolBar::SaveToolBarState(const std::string& valueName) {
    TranslatorAssistantPrefFile prefs;
    const std::vector<BYTE> state = SaveButtonState();
    prefs.SetBinary(valueName, DWORD(state.size()), state.data());
    prefs.SetLong(kShowLabel, GetShowText() ? 1 : 0);
}
