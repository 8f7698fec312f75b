/*
 * Puts an error message, or the words for a file failure, into the editor's error alert.
 * AlertFileException picks the words by cause and leaves the showing to AlertErrorMessage.
 */
#include "editor/ui/editoralerts.h"

#include "editor/document/fileerrortexts.h"
#include "framework/alerts.h"
#include "framework/localizedtext.h"
#include "platform/ui/beep.h"
#include "platform/ui/documentexceptions.h"

void AlertErrorMessage(const std::string& message) {
    try {
        // Whatever showing the alert throws ends here, so a catch handler reporting one error does
        // not raise another from it.
        ShowAlert(kErrorAlert, message);
    } catch (...) {
        MessageBeep(MB_ICONEXCLAMATION);
    }
}

void AlertFileException(const PlatformFileException& failure) {
    switch (failure.cause) {
    case PlatformFileException::sharingViolation:
        AlertErrorMessage(ByUILanguage("Sharing violation exception.", "ファイル共有違反です。"));
        break;
    // A bad path is told to the user as a missing file.
    case PlatformFileException::fileNotFound:
    case PlatformFileException::badPath:
        AlertErrorMessage(FileNotFoundText());
        break;
    case PlatformFileException::accessDenied:
        AlertErrorMessage(PermissionDeniedText(false));
        break;
    case PlatformFileException::diskFull:
        AlertErrorMessage(DiskFullText());
        break;
    default:
        AlertErrorMessage(ByUILanguage("Miscellaneous file exception.",
                                       "特定できないファイルエラーが発生しました。"));
    }
}
