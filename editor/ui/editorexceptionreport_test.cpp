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

#include <gtest/gtest.h>

#include <functional>

namespace {

struct ReportCase {
    const char* name;
    std::function<void()> fail;
    const char* english;
    const char* japanese;
};

template <class Failure> std::function<void()> throwing() {
    return [] { throw Failure(); };
}

std::function<void()> failingFile(int32_t cause) {
    return [cause] { throw PlatformFileException{cause, 0, "/tmp/words.txt"}; };
}

TEST(EditorExceptionReportTest, EachFailureShowsItsAlert) {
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
        UILanguageScope scope(language);
        for (const ReportCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " language " << language);
            DialogDriver driver;
            driver.Answer({IDOK});
            EXPECT_FALSE(RunReportingEditorExceptions(c.fail));
            ASSERT_EQ(driver.Seen().size(), 1u);
            EXPECT_EQ(driver.Seen().front().texts.at(IDC_ALERT_TEXT),
                      QString::fromUtf8(language == kUILanguageJapanese ? c.japanese : c.english));
        }
    }
}

TEST(EditorExceptionReportTest, OtherFailuresGoToTheStandardReport) {
    RegisterAlertTemplates();
    DialogDriver driver;
    driver.Answer({IDOK});
    EXPECT_FALSE(RunReportingEditorExceptions([] { throw 42; }));
    EXPECT_EQ(driver.Seen().size(), 1u);
    EXPECT_TRUE(RunReportingEditorExceptions([] {}));
}

} // namespace
