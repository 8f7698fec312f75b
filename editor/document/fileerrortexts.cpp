/*
 * Turns failures to open or save into sentences for the user, in English or Japanese as the UI
 * language stands at the call. StorageErrorText sorts storage codes into groups and takes the
 * words from the other functions, which can also be called directly when there is no such code.
 * `saving` is passed on where reading and writing need different words.
 */
#include "editor/document/fileerrortexts.h"

#include "framework/applicationinfo.h"
#include "framework/localizedtext.h"
#include "platform/win/hresult.h"

std::string FileNotFoundText() {
    return ByUILanguage(
        "Cannot find this file.\r\nPlease confirm the correct path & file name.",
        "ファイルが見つかりません。\r\nパスとファイル名が正しいかどうか確認してください。");
}

std::string PermissionDeniedText(bool saving) {
    return saving ? ByUILanguage("Permission denied: this file or its folder may not be written.",
                                 "アクセスが拒否されました。このファイルまたはフォルダーに書き込"
                                 "む権限がありません。")
                  : ByUILanguage("Permission denied: this file may not be read.",
                                 "アクセスが拒否されました。このファイルを読み込む権限がありませ"
                                 "ん。");
}

std::string DiskFullText() {
    return ByUILanguage("There is no space left on the disk where the file is being written.  "
                        "Delete other files to create more space, and try again.",
                        "ディスクにファイルを保存する空きスペースがありません。他のファイルを削除"
                        "して空きスペースを作り、もう一度試みてください。");
}

std::string NotAWorkspaceText() {
    ApplicationInfo* info = ApplicationInfo::Get();
    // Without an application object the name is left empty, and the sentence is still built.
    const std::string program = info ? info->GetAppName() : std::string();
    // The name stands at a different place in each language, so both texts carry a %s that is
    // filled after the language is chosen.
    return FillFormat(ByUILanguage("This is not a %s workspace file.",
                                   "このファイルは%sの文書ファイルではありません。"),
                      {program});
}

std::string WorkspaceDamagedText() {
    return ByUILanguage("Workspace file corrupted.", "この文書ファイルは壊れています。");
}

std::string FileHeldElsewhereText(bool saving) {
    // When saving, the lock is given only as the probable cause; when opening, the user is told to
    // close the document elsewhere.
    if (saving)
        return ByUILanguage("This document cannot be saved.\r\nProbably the document file has "
                            "been already opened.",
                            "ドキュメントを保存できません。\r\nドキュメントはすでに開かれている"
                            "可能性があります。");
    return ByUILanguage("This document is open in another window or program.\r\nClose it "
                        "there, then open it again.",
                        "このドキュメントは他のウィンドウまたはプログラムで開かれています。\r\n"
                        "そちらで閉じてから、もう一度開いてください。");
}

// For example, STG_E_SHAREVIOLATION with `saving` false gives the text about a document open
// elsewhere, and STG_E_MEDIUMFULL gives the disk text whatever `saving` is.
std::string StorageErrorText(HRESULT failure, bool saving) {
    switch (failure) {
    case STG_E_LOCKVIOLATION:
    case STG_E_SHAREVIOLATION:
        return FileHeldElsewhereText(saving);
    case STG_E_FILENOTFOUND:
    case STG_E_PATHNOTFOUND:
        return FileNotFoundText();
    // A write-protected disk is reported like a missing permission, since in both cases the file
    // may not be written.
    case STG_E_ACCESSDENIED:
    case STG_E_DISKISWRITEPROTECTED:
        return PermissionDeniedText(saving);
    case STG_E_MEDIUMFULL:
        return DiskFullText();
    // What the storage says of a file that is no compound file at all.
    case STG_E_FILEALREADYEXISTS:
    case STG_E_INVALIDHEADER:
    case STG_E_OLDFORMAT:
    case STG_E_OLDDLL:
    case STG_E_NOTFILEBASEDSTORAGE:
        return NotAWorkspaceText();
    // Failed reads and seeks inside the storage count as damage too, so the user hears of a
    // corrupted file and not of a disk fault.
    case STG_E_DOCFILECORRUPT:
    case STG_E_READFAULT:
    case STG_E_SEEKERROR:
    case STG_E_INCOMPLETE:
    case STG_E_INVALIDNAME:
        return WorkspaceDamagedText();
    default:
        // Callers have to test for the empty text before showing it.
        return {};
    }
}
