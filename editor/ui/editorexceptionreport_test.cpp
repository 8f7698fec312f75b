// The editor's exception report: each of the editor's failures becomes its
// error alert in the UI language; the program goes on.

#include "editor/document/editorexceptions.h"
#include "editor/document/sentenceexceptions.h"
#include "editor/document/translatorassistantdoc.h"
#include "editor/ui/editorexceptionreport.h"
#include "framework/alertdlgs.h"
#include "framework/alerttemplates.h"
#include "framework/apptesting.h"
#include "platform/testing/dialogdriver.h"
#include "platform/ui/dialogcontrols.h"
#include "platform/ui/documentexceptions.h"
#include "platform/ui/windowmessage.h"
#include "platform/win/hresult.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// One row of the table: how to fail, and the exact alert text expected in each language. The texts
// are UTF-8 literals, so the plain pointers stay valid for the whole run.
struct ReportCase {
    const char* name;
    std::function<void()> fail;
    const char* english;
    const char* japanese;
};

// Makes a function that throws a default-built Failure. The thrown object has exactly the type
// named, which is what decides the catch clause that takes it.
template <class Failure> std::function<void()> throwing() {
    return [] { throw Failure(); };
}

// The cause is captured by copy because the function returned runs long after this call has ended.
// The path is only carried along; no file is opened.
std::function<void()> failingFile(int32_t cause) {
    return [cause] { throw PlatformFileException{cause, 0, "/tmp/words.txt"}; };
}

// Runs `act` in the UI language, answering its alerts: the text of each.
QStringList AlertsOf(LONG language, const std::function<void()>& act) {
    // The scope is set before `act` runs, since the reporter picks its text at the moment it
    // raises the alert. Being declared first, it is also undone last, after the driver is gone.
    UILanguageScope scope(language);
    DialogDriver driver;
    driver.Answer({IDOK});
    act();
    QStringList texts;
    // One text is collected per dialog, in the driver's order, so the list's length also tells how
    // many alerts came up; no alert gives an empty list.
    for (const SeenDialog& seen : driver.Seen())
        texts << seen.texts.at(IDC_ALERT_TEXT);
    return texts;
}

// Throws each failure through RunReportingEditorExceptions in both languages: 13 rows and 2
// languages make 26 runs. The platform file rows differ only in their cause, and so check that the
// reporter hands the exception on with its cause intact.
TEST(EditorExceptionReportTest, EachFailureShowsItsAlert) {
    // The alert templates are registered before the first report, as the dialogs raised below are
    // built from them.
    RegisterAlertTemplates();
    const ReportCase cases[] = {
        {"engine error state", throwing<TranslatorAssistantDoc::EngineInErrorStateException>(),
         "Some error has occurred with the translation engine associated with this document "
         "which must be addressed first.",
         "翻訳エンジンにエラーが発生しました。"},
        {"suffix", throwing<CannotSaveToFileWithThatSuffix>(),
         "Cannot save a workspace to a file name with that suffix. Try the Export command if you "
         "want to export portions of a workspace in a format readable by other applications.",
         "このファイルは保存できません。ファイル名に不正な拡張子が指定されています。この文書を他"
         "のアプリケーションで開きたいときはファイルメニューの[テキストの書き出し]を使ってくださ"
         "い。"},
        {"locked", throwing<CannotChangeCuzSentenceLocked>(),
         "Cannot update this sentence because it is locked.",
         "この文は更新できません。ロックされています。"},
        {"engine feature", throwing<FeatureNotSupportedBySelectedEngine>(),
         "That feature is not supported with the currently selected engine.",
         "この機能は現在の翻訳エンジンではサポートされていません。"},
        {"selection", throwing<NoAcceptableSelectionForThatOperation>(),
         "That is not a supported command to perform with the current selection.",
         "このコマンドは現在指定されている選択範囲には使えません。"},
        // The more particular corruption is named before the general one.
        {"section missing", throwing<WorkspaceFileCorrupted_NoSubStreamFound>(),
         "Workspace file corrupted: important section missing.",
         "この文書ファイルは壊れています。重要なセクションが見つかりません。"},
        {"corrupted", throwing<WorkspaceFileCorrupted>(), "Workspace file corrupted.",
         "この文書ファイルは壊れています。"},
        {"file", throwing<FileException>(), "Error accessing that file; it appears corrupted.",
         "アクセス中にエラーが発生しました。この文書ファイルは壊れている可能性があります。"},
        {"sharing", failingFile(PlatformFileException::sharingViolation),
         "Sharing violation exception.", "ファイル共有違反です。"},
        {"missing", failingFile(PlatformFileException::fileNotFound),
         "Cannot find this file.\r\nPlease confirm the correct path & file name.",
         "ファイルが見つかりません。\r\nパスとファイル名が正しいかどうか確認してください。"},
        {"forbidden", failingFile(PlatformFileException::accessDenied),
         "Permission denied: this file may not be read.",
         "アクセスが拒否されました。このファイルを読み込む権限がありません。"},
        {"disk full", failingFile(PlatformFileException::diskFull),
         "There is no space left on the disk where the file is being written.  Delete other "
         "files to create more space, and try again.",
         "ディスクにファイルを保存する空きスペースがありません。他のファイルを削除して空きスペー"
         "スを作り、もう一度試みてください。"},
        {"other file failure", failingFile(PlatformFileException::genericException),
         "Miscellaneous file exception.", "特定できないファイルエラーが発生しました。"},
    };
    for (LONG language : {kUILanguageEnglish, kUILanguageJapanese}) {
        for (const ReportCase& c : cases) {
            // Names the row and language in a failure message, as all the runs share the same two
            // checks.
            SCOPED_TRACE(testing::Message() << c.name << " language " << language);
            const QStringList alerts =
                AlertsOf(language, [&] { EXPECT_FALSE(RunReportingEditorExceptions(c.fail)); });
            // Comparing with a list of one text checks the wording and the count together: a
            // second alert fails the test as surely as a wrong word does.
            EXPECT_EQ(alerts, QStringList{QString::fromUtf8(
                                  language == kUILanguageJapanese ? c.japanese : c.english)});
        }
    }
}

// An int matches none of the reporter's named handlers, so 42 falls through to the standard
// report, which must show one dialog. Only the count is checked, as the wording belongs to the
// framework. Work that throws nothing must answer true.
TEST(EditorExceptionReportTest, OtherFailuresGoToTheStandardReport) {
    RegisterAlertTemplates();
    DialogDriver driver;
    driver.Answer({IDOK});
    EXPECT_FALSE(RunReportingEditorExceptions([] { throw 42; }));
    EXPECT_EQ(driver.Seen().size(), 1u);
    EXPECT_TRUE(RunReportingEditorExceptions([] {}));
}

// A platform exception out of a window's handler: a file failure in words, a
// cancel silently, anything else as an unspecified error; the handler answers
// true for a command only.
TEST(EditorExceptionReportTest, WindowHandlerFailuresAreShownAndTheProgramGoesOn) {
    RegisterAlertTemplates();
    // Like ReportCase, with the window message that was being handled. A null `english` means that
    // no alert may appear.
    struct Case {
        const char* name;
        std::function<void()> fail;
        UINT message;
        const char* english;
        const char* japanese;
    };
    // The storage and archive rows expect the same text but differ in message, WM_COMMAND against
    // WM_NULL, which shows that the answer depends on the message and not on the failure.
    const Case cases[] = {
        {"file", failingFile(PlatformFileException::accessDenied), WM_COMMAND,
         "Permission denied: this file may not be read.",
         "アクセスが拒否されました。このファイルを読み込む権限がありません。"},
        {"storage", [] { throw PlatformOleException{E_FAIL}; }, WM_COMMAND,
         "An unspecified error occured.", "例外が発生しコマンドが実行できませんでした。"},
        {"archive", [] { throw PlatformArchiveException{}; }, WM_NULL,
         "An unspecified error occured.", "例外が発生しコマンドが実行できませんでした。"},
        {"cancel", [] { throw PlatformUserException{}; }, WM_COMMAND, nullptr, nullptr},
    };
    for (LONG language : {kUILanguageEnglish, kUILanguageJapanese}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " language " << language);
            // Neither TRUE nor FALSE, so a run in which the reporter is never reached fails the
            // check below.
            LRESULT answer = -1;
            const QStringList alerts = AlertsOf(language, [&] {
                try {
                    c.fail();
                } catch (...) {
                    // Called within the catch block because the reporter rethrows the current
                    // exception to learn its type.
                    answer = ReportEditorWndProcException(c.message);
                }
            });
            EXPECT_EQ(answer, c.message == WM_COMMAND ? TRUE : FALSE);
            // For the cancel row the list must be empty, which is not the same as a list holding
            // one empty text: that would mean a blank alert was shown.
            EXPECT_EQ(alerts, c.english
                                  ? QStringList{QString::fromUtf8(
                                        language == kUILanguageJapanese ? c.japanese : c.english)}
                                  : QStringList());
        }
    }
}

} // namespace
