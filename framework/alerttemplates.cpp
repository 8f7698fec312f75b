/*
 * Holds the wording, icon, buttons and optional check box of each alert and registers them as
 * dialog templates by id and language. Registration stores a builder for each form; the widgets
 * are made when a dialog runs it. The builder gives the controls the ids by which AlertDlgs later
 * finds and fills them. Captions are completed in two steps: "%n" here while building, "%s"
 * afterwards by RetitleAlertDlg.
 */
#include "framework/alerttemplates.h"

#include "framework/alertdlgs.h"
#include "framework/applicationinfo.h"
#include "platform/ui/dialogcontrols.h"
#include "platform/ui/qtext.h"
#include "platform/ui/resources.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <mutex>
#include <vector>

namespace {

enum class Icon { Hand, Asterisk, Exclamation, Question };

struct Button {
    // Also the result of the alert when this button ends it, so the label may change by language
    // but the id must not.
    int id;
    const char* text;
};

// One language's form of an alert.
struct AlertForm {
    // UTF-8, like the other texts of a form. It may hold "%s" for the alert title or "%n" for the
    // program's name.
    const char* caption;
    const char* text;
    // In display order; the first one becomes the default button.
    std::vector<Button> buttons;
    // Null means that the alert has no box to switch it off.
    const char* checkBox = nullptr;
};

// Captions of the remembered questions and of 2020/2023 name the program
// itself; "%n" stands for its display name.
QString captionFor(const char* caption) {
    QString text = QString::fromUtf8(caption);
    if (text.contains(QLatin1String("%n"))) {
        // Looked up when the dialog is built and not at registration, so the application info may
        // be created in between. Without it "%n" becomes empty.
        ApplicationInfo* info = ApplicationInfo::Get();
        text.replace(QLatin1String("%n"), info ? QStringFromAnsi(info->GetAppName()) : QString());
    }
    return text;
}

QStyle::StandardPixmap pixmapOf(Icon icon) {
    switch (icon) {
    case Icon::Hand:
        return QStyle::SP_MessageBoxCritical;
    case Icon::Asterisk:
        return QStyle::SP_MessageBoxInformation;
    case Icon::Exclamation:
        return QStyle::SP_MessageBoxWarning;
    case Icon::Question:
        return QStyle::SP_MessageBoxQuestion;
    }
    // Reached only by a value outside the enumerators.
    return QStyle::SP_MessageBoxInformation;
}

void buildAlert(QWidget& dialog, Icon icon, const AlertForm& form) {
    dialog.setWindowTitle(captionFor(form.caption));
    auto* layout = new QVBoxLayout(&dialog);
    auto* message = new QHBoxLayout;
    // The icon's label has an id but an empty text, so the placeholder step passes over it.
    auto* iconLabel = MakeControl<QLabel>(&dialog, IDC_ALERT_ICON, QString());
    iconLabel->setPixmap(dialog.style()->standardIcon(pixmapOf(icon)).pixmap(32, 32));
    iconLabel->setAlignment(Qt::AlignTop);
    message->addWidget(iconLabel);
    auto* text = MakeControl<QLabel>(&dialog, IDC_ALERT_TEXT, QString::fromUtf8(form.text));
    // With wrapping and a minimum width, a long text grows downwards; the dialog is resized again
    // once the arguments are in.
    text->setWordWrap(true);
    text->setMinimumWidth(320);
    // QLabel would otherwise guess the format, and an argument such as a file name with "<b>" in
    // it could be read as markup.
    text->setTextFormat(Qt::PlainText);
    message->addWidget(text, 1);
    layout->addLayout(message);
    // The box's state is not set here; whoever runs the dialog sets and reads it through
    // IDC_ASK_AGAIN.
    if (form.checkBox) {
        auto* box =
            MakeControl<QCheckBox>(&dialog, IDC_ASK_AGAIN, QString::fromUtf8(form.checkBox));
        layout->addWidget(box);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // Makes the first button of the form the default. In alert 308 that is Cancel, so Enter does
    // not replace the file.
    bool first = true;
    for (const Button& button : form.buttons) {
        auto* push = MakeControl<QPushButton>(&dialog, button.id, QString::fromUtf8(button.text));
        push->setDefault(first);
        first = false;
        buttons->addWidget(push);
    }
    layout->addLayout(buttons);
}

// The builder captures the form by value, because the caller's form is gone by the time a dialog
// is built. Its char pointers are not copied deeply and must point to string literals, as they do
// in this table.
void registerForm(int id, int language, Icon icon, const AlertForm& form) {
    RegisterDialogTemplate(ResourceName(id, language),
                           {QString::fromUtf8(form.caption),
                            [icon, form](QWidget& dialog) { buildAlert(dialog, icon, form); }});
}

// Registers the English form as language 0 and the Japanese one as language 1. Both share the
// icon, and both are required, since a missing Japanese form has no fallback.
void registerAlert(int id, Icon icon, AlertForm english, AlertForm japanese) {
    registerForm(id, 0, icon, english);
    registerForm(id, 1, icon, japanese);
}

// These lists are built during static initialisation, so registration must not be started from
// another file's static initialiser.
const std::vector<Button> kOk{{IDOK, "OK"}};
const std::vector<Button> kOkCancelEnglish{{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
const std::vector<Button> kOkCancelJapanese{{IDOK, "OK"}, {IDCANCEL, "キャンセル"}};

void registerSharedAlerts() {
    registerAlert(
        300, Icon::Hand,
        {"%s Error",
         "Not enough memory to complete the command. Try closing some documents, or "
         "quitting other applications.",
         kOk},
        {"エラー：Varnel %s",
         "メモリ不足でコマンドが実行できません。開いている文書を閉じるか、他のアプリケーシ"
         "ョンを終了してみてください。",
         kOk});
    registerAlert(301, Icon::Hand,
                  {"%s Error",
                   "An exception occurred in processing that command. If problems persist, check "
                   "the trouble shooting section of the manual, or you can access technical "
                   "support.",
                   kOk},
                  {"エラー：%s", "コマンドが実行できませんでした。", kOk});
    // In 302, 303 and 304 the whole text is "^0": the caller supplies the message and picks the
    // severity by the id.
    registerAlert(302, Icon::Asterisk, {"%s", "^0", kOk}, {"%s", "^0", kOk});
    registerAlert(303, Icon::Exclamation, {"%s Warning", "^0", kOk}, {"警告：%s", "^0", kOk});
    registerAlert(304, Icon::Hand, {"%s Error", "^0", kOk}, {"エラー：%s", "^0", kOk});
    // The one form with language 2. Other ids are shown in English when Spanish is selected, until
    // a form is registered for them here.
    registerForm(304, 2, Icon::Hand, {"%s Error", "^0", {{IDOK, "Aceptar"}}});
    registerAlert(305, Icon::Hand,
                  {"%s Error",
                   "This file has been locked by another application. Try closing open %s window?",
                   kOk},
                  {"エラー：%s",
                   "このファイルは他のアプリケーションでロックされています。%s "
                   "で使われているかもしれません。そのウィンドウを閉じてください。",
                   kOk});
    registerAlert(306, Icon::Hand, {"%s Error", "Bad file suffix.", kOk},
                  {"エラー：%s", "ファイルの拡張子が不正です。", kOk});
    registerAlert(307, Icon::Asterisk, {"%s", "Cannot delete file ^0", kOk},
                  {"%s", "ファイル ^0 を削除できません。", kOk});
    // Cancel stands first in both languages and is therefore the default, which keeps Enter from
    // confirming an overwrite.
    registerAlert(308, Icon::Asterisk,
                  {"%s",
                   "^0\nThis file already exists.\nReplace existing file? ",
                   {{IDCANCEL, "Cancel"}, {IDOK, "OK"}}},
                  {"%s",
                   "^0\nこのファイルは既に存在します。\n上書きしますか？",
                   {{IDCANCEL, "キャンセル"}, {IDOK, "OK"}}});
    registerAlert(
        309, Icon::Exclamation, {"%s", "The file '^0' does not exist and cannot be opened.", kOk},
        {"%s", "ファイル'^0'が見つかりません。指定したファイルを開くことができません。", kOk});
    // The button order differs by language, and the default with it: No in English, Yes in
    // Japanese. Callers see the same ids either way.
    registerAlert(310, Icon::Asterisk, {"%s", "^0", {{IDCANCEL, "No"}, {IDOK, "Yes"}}},
                  {"%s", "^0", {{IDOK, "はい"}, {IDCANCEL, "いいえ"}}});
    // With "%n" in place of "%s" the caption shows the program's name even when a separate alert
    // title is set.
    registerAlert(2020, Icon::Question, {"%n Caution", "^0", kOk}, {"注意：%n", "^0", kOk});
    registerAlert(2023, Icon::Question, {"%n Caution", "^0", kOkCancelEnglish},
                  {"注意：%n", "^0", kOkCancelJapanese});
}

// Each form here has the fourth member, the check box that lets the user switch the alert off. The
// captions use "%n", so they are complete as soon as the dialog is built.
void registerRememberedQuestions() {
    registerAlert(107, Icon::Exclamation,
                  {"%n Warning", "Overwrite the post-edited text?", kOkCancelEnglish,
                   "Ask before allowing translations to overwrite postedited text"},
                  {"警告：%n", "編集された訳文を上書きします。よろしいですか？", kOkCancelJapanese,
                   "訳文編集後、再翻訳するときに確認メッセージを表示する"});
    // A notice with a single OK button; its text comes whole from the caller, for example "Not
    // found: cat".
    registerAlert(
        115, Icon::Exclamation,
        {"%n Warning", "^0", kOk, "Show this message when words not found (otherwise beep)?"},
        {"警告：%n", "^0", kOk, "検索コマンドで何も見つからないときはメッセージを表示する"});
    registerAlert(
        116, Icon::Exclamation,
        {"%n Warning",
         "Are you sure you want to change the source text even though the translation has been "
         "postedited?\n\nThis will mark the sentence as 'Needs Machine Translation' in the "
         "'Sentence Properties' window, and will cause your postediting to be lost.",
         {{IDOK, "Yes"}, {IDCANCEL, "Cancel"}},
         "Ask before allowing changes the source text, when postedited."},
        {"警告：%n",
         "訳文が既に編集されています。原文を編集すると、次の[すべて翻訳]コマンドで再翻訳されたと"
         "き、訳文の編集内容が失われます。原文編集を続けますか？",
         {{IDOK, "はい"}, {IDCANCEL, "キャンセル"}},
         "訳文を編集したあとで原文を編集するときに確認のメッセージを表示する"});
    // In these labels "&" marks the keyboard shortcut: Alt+R for "&Recheck". The Japanese labels
    // keep the same letters in brackets, so the shortcuts match in both languages.
    registerAlert(119, Icon::Exclamation,
                  {"%n Warning",
                   "Check if the automatically detected sentence ends are different for the newly "
                   "selected source language?",
                   {{IDOK, "&Recheck"}, {IDCANCEL, "&Don't check"}},
                   "&Ask before automatically rechecking on language changes"},
                  {"警告：%n",
                   "変更されたソース言語について、新たに文末自動判定を行いますか？",
                   {{IDOK, "行う(&R)"}, {IDCANCEL, "行わない(&D)"}},
                   "翻訳言語ペアが変わったとき、文末再判定の前に確認メッセージを表示(&A)"});
    registerAlert(121, Icon::Exclamation,
                  {"%n Warning", "Unlock sentence so that the sentence end can be changed?",
                   kOkCancelEnglish, "&Ask before unlocking sentences to change sentence ends"},
                  {"警告：%n",
                   "文末指定及び文末解除のために編集することができるよう、文のロックを解除しても"
                   "よろしいですか？",
                   kOkCancelJapanese,
                   "文末指定及び文末解除のために文をアンロックするときは確認メッセージを表示(&A)"});
    registerAlert(
        122, Icon::Exclamation,
        {"%n Warning", "Remove manual sentence end so that the sentence can be rescanned?",
         kOkCancelEnglish, "&Ask before removing manual sentence ends to rescan"},
        {"警告：%n",
         "プログラムによる文末判定を行うために、以前に行われた文末指定及び文末解除を無効"
         "にします。よろしいですか？",
         kOkCancelJapanese, "文末指定及び文末解除を無効にする前に確認メッセージを表示(&A)"});
}

} // namespace

void RegisterAlertTemplates() {
    static std::once_flag once;
    // Later calls return at once, so each alert can call this before it looks up its template. If
    // registration throws, the flag stays unset and the next call runs it again from the start.
    std::call_once(once, [] {
        registerSharedAlerts();
        registerRememberedQuestions();
    });
}
