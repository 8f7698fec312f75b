/*
 * Builds the options page in three languages and moves its check boxes to and from the
 * preferences. RegisterTemplates stores one page builder for each language, which runs when a page
 * is made. Loading and saving both walk kBoxes, so a box's control and its stored value are paired
 * in one place. A click on the source box passes through OnCommand to UpdateControlStates, which
 * switches the two arrangement boxes.
 */
#include "quickwindow/miscuioptionspage.h"

#include "framework/checkboxpref.h"
#include "platform/ui/resources.h"
#include "quickwindow/optionpagelayout.h"
#include "quickwindow/snaprapreffile.h"

#include <QGridLayout>

namespace {

// Pairs a control with the name of its stored value. The fallback matters only on loading; saving
// takes the box's own state.
struct Box {
    int id;
    const char* value;
    bool fallback;
};

// In the order they are loaded and saved.
constexpr Box kBoxes[] = {{MiscUIOptionsPage::IDC_FLOATS, "AppFloats", false},
                          {MiscUIOptionsPage::IDC_PINNED, "WindowPinned", true},
                          {MiscUIOptionsPage::IDC_SHOW_SOURCE, "ShowSrcWindow", true},
                          {MiscUIOptionsPage::IDC_SIDE_BY_SIDE, "UseSplitterHandV", true},
                          {MiscUIOptionsPage::IDC_EVEN_SPLIT, "AutoResizeCommand", false},
                          {MiscUIOptionsPage::IDC_MENU_BAR, "ShowMenuBar", true},
                          {MiscUIOptionsPage::IDC_STATUS_BAR, "ShowStatusBar", true}};

// One language's texts, filled in by position, so a new member needs its text at the same place in
// every row below.
struct Captions {
    const char* title;
    const char* floats;
    const char* pinned;
    const char* showSource;
    const char* sideBySide;
    const char* evenSplit;
    const char* menuBar;
    const char* statusBar;
};

// The row number is the language number: 0 English, 1 Japanese, 2 Spanish. A further row also
// needs the loop in RegisterTemplates to go further.
constexpr Captions kCaptions[] = {
    {"Miscellaneous", "ZtSnapra window should &float above all applications",
     "ZtSnapra window &remains at fixed location", "&Show source text window",
     "Show source and translation side by side (&H)", "Split source and translation &evenly",
     "Show &Menu Bar", "Show &Status Bar"},
    {"全般", "クイック翻訳ウィンドウを常に前面に表示する(&F)",
     "クイック翻訳ウィンドウを固定位置に表示する(&R)", "原文ウィンドウを表示する(&W)",
     "原文ウィンドウと訳文ウィンドウを左右に分割して表示する(&H)",
     "原文ウィンドウと訳文ウィンドウを均等に分割する(&B)", "メニューバーを表示する(&M)",
     "ステータスバーを表示する(&S)"},
    {"Varios", "La ventana ZtSnapra flotará &sobre todas las aplicaciones",
     "La ventana ZtSnapra permanecerá en un lugar &fijo", "&Mostrar ventana del texto de origen",
     "Mostrar origen y traducción lado a lado (&H)", "Dividir origen y traducción por &igual",
     "Mostrar barra de &menú", "Mostrar barra de &estado"}};

} // namespace

void MiscUIOptionsPage::RegisterTemplates() {
    for (int language = 0; language < 3; ++language) {
        const Captions& text = kCaptions[language];
        // The builder runs later, so it holds its own copy of the captions. That copy is only
        // pointers to string literals, which last as long as the program.
        RegisterDialogTemplate(
            ResourceName(kTemplateId, language),
            {QString::fromUtf8(text.title), [text](QWidget& page) {
                 auto t = [](const char* caption) { return QString::fromUtf8(caption); };
                 QGridLayout* grid =
                     LayOutCheckBoxes(page, {{IDC_FLOATS, t(text.floats), false},
                                             {IDC_PINNED, t(text.pinned), false},
                                             {IDC_SHOW_SOURCE, t(text.showSource), false},
                                             {IDC_SIDE_BY_SIDE, t(text.sideBySide), true},
                                             {IDC_EVEN_SPLIT, t(text.evenSplit), true},
                                             {IDC_MENU_BAR, t(text.menuBar), false},
                                             {IDC_STATUS_BAR, t(text.statusBar), false}});
                 // The seven boxes fill rows 0 to 6, so the stretch goes to the empty row 7 and
                 // takes the spare height below them.
                 grid->setRowStretch(grid->rowCount(), 1);
             }});
    }
}

void MiscUIOptionsPage::LoadFromPrefs() {
    SnapraPrefFile prefs;
    for (const Box& box : kBoxes)
        LoadCheckBoxFromPref(this, prefs, box.value, box.id, box.fallback, false);
}

// Disabled boxes are saved as well, so the arrangement survives while the source pane is hidden.
void MiscUIOptionsPage::SaveToPrefs() {
    SnapraPrefFile prefs;
    for (const Box& box : kBoxes)
        SaveCheckBoxToPref(this, prefs, box.value, box.id);
}

void MiscUIOptionsPage::UpdateControlStates() {
    PropertyPageBase::UpdateControlStates();
    // The panes' arrangement matters only while the source pane shows.
    const bool source = IsDlgButtonChecked(this, IDC_SHOW_SOURCE) == BST_CHECKED;
    for (int id : {IDC_SIDE_BY_SIDE, IDC_EVEN_SPLIT})
        if (QWidget* box = GetDlgItem(id))
            box->setEnabled(source);
}

bool MiscUIOptionsPage::OnCommand(int id) {
    // No other box on this page affects its neighbours, so other commands are returned as not
    // handled.
    if (id != IDC_SHOW_SOURCE)
        return false;
    UpdateControlStates();
    return true;
}
