/*
 * Registers the Find and Replace templates, once for English and once for Japanese. Each
 * registration pairs a caption with a function that fills a dialog when it is called, and these
 * functions all go through Build. The order of the label and button lists given to Build is the
 * order on screen, and the ids in them are what the dialogs later use to find their controls.
 */
#include "editor/ui/findreplacedialogtemplates.h"

#include "platform/ui/dialogcontrols.h"
#include "platform/ui/resources.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <mutex>
#include <utility>
#include <vector>

namespace {

// The two tables below are filled by position, so a new or moved member needs the same change in
// both.
struct Texts {
    const char* findCaption;
    const char* replaceCaption;
    const char* findWhat;
    const char* replaceWith;
    const char* stopAtEnd;
    const char* find;
    const char* cancel;
    const char* replace;
    const char* replaceAll;
};

// The letter after each ampersand is the access key. N, P, E, F, R and A do not clash within a
// dialog, and the Japanese table uses the same ones.
const Texts kEnglish{
    "Find",  "Replace", "Fi&nd what:", "Re&place with:", "Stop at &End of Document",
    "&Find", "Cancel",  "&Replace",    "Replace &All"};
const Texts kJapanese{"文字列の検索",
                      "文字列の置換",
                      "検索する文字列(&N):",
                      "置換後の文字列(&P):",
                      "文書の末尾で停止する(&E)",
                      "検索(&F)",
                      "キャンセル",
                      "置換(&R)",
                      "すべて置換(&A)"};

// Set as a minimum, which the Led field copies when it takes the placeholder's place.
constexpr int kFieldWidth = 280;

QString Utf8(const char* text) {
    return QString::fromUtf8(text);
}

// Labelled placeholders of the text fields in the first column, the buttons
// in the last, the check box below the fields.
void Build(QWidget& dialog, const std::vector<std::pair<const char*, int>>& fields,
           const std::vector<std::pair<const char*, int>>& buttons, const char* stopAtEnd) {
    auto* grid = new QGridLayout(&dialog);
    int row = 0;
    for (const auto& [label, id] : fields) {
        auto* placeholder = new QLineEdit(&dialog);
        SetDlgCtrlID(placeholder, id);
        placeholder->setMinimumWidth(kFieldWidth);
        auto* caption = new QLabel(Utf8(label), &dialog);
        caption->setBuddy(placeholder);
        grid->addWidget(caption, row, 0);
        grid->addWidget(placeholder, row, 1);
        ++row;
    }
    // By now row equals the number of fields, 1 for Find and 2 for Replace, so the check box lands
    // just below them.
    grid->addWidget(MakeControl<QCheckBox>(&dialog, IDC_STOP_AT_END, Utf8(stopAtEnd)), row, 1);
    auto* column = new QVBoxLayout;
    for (const auto& [text, id] : buttons) {
        column->addWidget(MakeControl<QPushButton>(&dialog, id, Utf8(text)));
    }
    column->addStretch(1);
    // Spans the field rows and the check box row: 2 rows in Find, 3 in Replace. The stretch above
    // keeps the buttons at the top.
    grid->addLayout(column, 0, 2, row + 1, 1);
}

} // namespace

void RegisterFindReplaceTemplates() {
    static std::once_flag once;
    // Called for every dialog that is built, but only the first call registers anything.
    std::call_once(once, [] {
        for (int language : {0, 1}) {
            // The functions below keep a reference to this table after the loop is over, which
            // works because both tables last as long as the program.
            const Texts& t = language == 0 ? kEnglish : kJapanese;
            RegisterDialogTemplate(ResourceName(IDD_FIND, language),
                                   {Utf8(t.findCaption), [&t](QWidget& dialog) {
                                        Build(dialog, {{t.findWhat, IDC_FIND_TEXT}},
                                              {{t.find, IDOK}, {t.cancel, IDCANCEL}}, t.stopAtEnd);
                                    }});
            RegisterDialogTemplate(
                ResourceName(IDD_REPLACE, language),
                {Utf8(t.replaceCaption), [&t](QWidget& dialog) {
                     // Find has its own id here instead of IDOK, so pressing it reaches
                     // ReplaceDialog::OnCommand and the dialog stays open.
                     Build(dialog, {{t.findWhat, IDC_FIND_TEXT}, {t.replaceWith, IDC_REPLACE_TEXT}},
                           {{t.find, IDC_FIND_NEXT},
                            {t.replace, IDC_REPLACE_ONE},
                            {t.replaceAll, IDC_REPLACE_ALL},
                            {t.cancel, IDCANCEL}},
                           t.stopAtEnd);
                 }});
        }
    });
}
