#include "editor/ui/editoralerts.h"

#include "framework/alerts.h"
#include "framework/localizedtext.h"
#include "platform/ui/beep.h"
#include "platform/ui/documentexceptions.h"

namespace {

constexpr int kErrorAlert = 304;

} // namespace

void AlertErrorMessage(const std::string& message) {
    try {
        ShowAlert(kErrorAlert, message);
    } catch (...) {
        MessageBeep(MB_ICONEXCLAMATION);
    }
}

void AlertFileException(const PlatformFileException& failure) {
    if (failure.cause == PlatformFileException::sharingViolation)
        AlertErrorMessage(ByUILanguage("Sharing violation exception.", "ファイル共有違反です。"));
    else
        AlertErrorMessage(ByUILanguage("Miscellaneous file exception.",
                                       "特定できないファイルエラーが発生しました。"));
}
