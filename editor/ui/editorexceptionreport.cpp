/*
 * Turns the exception now being handled into an alert. Both functions rethrow it with a bare throw
 * and sort it by type in their own catch clauses, so they need no exception argument but work only
 * while a handler is active. One knows the editor's own failures and leaves the rest to
 * ReportStandardException; the other names only platform file failures and also picks the window
 * message's result. Platform file failures take the same path, AlertFileException, in both.
 */
#include "editor/ui/editorexceptionreport.h"

#include "editor/document/editorexceptions.h"
#include "editor/document/sentenceexceptions.h"
#include "editor/document/translatorassistantdoc.h"
#include "editor/ui/editoralerts.h"
#include "framework/localizedtext.h"
#include "framework/reportstandardexception.h"
#include "platform/ui/documentexceptions.h"
#include "platform/ui/windowmessage.h"

#include <exception>

void ReportEditorException() {
    try {
        // Outside a catch block there is nothing to rethrow, and this would end the program
        // through std::terminate.
        throw;
    } catch (const TranslatorAssistantDoc::EngineInErrorStateException&) {
        AlertErrorMessage(ByUILanguage("Some error has occurred with the translation engine "
                                       "associated with this document which must be addressed "
                                       "first.",
                                       "翻訳エンジンにエラーが発生しました。"));
    } catch (const PlatformFileException& failure) {
        AlertFileException(failure);
    } catch (const CannotSaveToFileWithThatSuffix&) {
        AlertErrorMessage(ByUILanguage(
            "Cannot save a workspace to a file name with that suffix. Try the Export command if "
            "you want to export portions of a workspace in a format readable by other "
            "applications.",
            "このファイルは保存できません。ファイル名に不正な拡張子が指定されています。この文書を"
            "他のアプリケーションで開きたいときはファイルメニューの[テキストの書き出し]を使ってくだ"
            "さい。"));
    } catch (const CannotChangeCuzSentenceLocked&) {
        AlertErrorMessage(ByUILanguage("Cannot update this sentence because it is locked.",
                                       "この文は更新できません。ロックされています。"));
    } catch (const FeatureNotSupportedBySelectedEngine&) {
        AlertErrorMessage(
            ByUILanguage("That feature is not supported with the currently selected engine.",
                         "この機能は現在の翻訳エンジンではサポートされていません。"));
    } catch (const NoAcceptableSelectionForThatOperation&) {
        AlertErrorMessage(
            ByUILanguage("That is not a supported command to perform with the current selection.",
                         "このコマンドは現在指定されている選択範囲には使えません。"));
    } catch (const WorkspaceFileCorrupted_NoSubStreamFound&) {
        // Handlers are tried from the top and the first match wins, so the particular corruption
        // has to stand above the general one, or its own text would not be shown.
        AlertErrorMessage(
            ByUILanguage("Workspace file corrupted: important section missing.",
                         "この文書ファイルは壊れています。重要なセクションが見つかりま"
                         "せん。"));
    } catch (const WorkspaceFileCorrupted&) {
        AlertErrorMessage(
            ByUILanguage("Workspace file corrupted.", "この文書ファイルは壊れています。"));
    } catch (const FileException&) {
        AlertErrorMessage(
            ByUILanguage("Error accessing that file; it appears corrupted.",
                         "アクセス中にエラーが発生しました。この文書ファイルは壊れてい"
                         "る可能性があります。"));
    } catch (...) {
        // A PlatformUserException has no handler of its own above, so a cancel also arrives here.
        ReportStandardException();
    }
}

LRESULT ReportEditorWndProcException(UINT message) {
    try {
        throw;
    } catch (const PlatformFileException& failure) {
        AlertFileException(failure);
    } catch (const PlatformUserException&) {
        // The user cancelled and was told what there was to tell.
    } catch (...) {
        // The editor's own exception types are not told apart here: a locked sentence, for one,
        // would get this general text.
        AlertErrorMessage(ByUILanguage("An unspecified error occured.",
                                       "例外が発生しコマンドが実行できませんでした。"));
    }
    // No handler above returns or rethrows, so a cancelled command answers TRUE just as a failed
    // one does.
    return message == WM_COMMAND ? TRUE : FALSE;
}
