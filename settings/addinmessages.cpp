/*
 * Builds the add-in page's warning boxes, converting the UTF-8 message to ANSI for ShowMessageBox;
 * systemText is appended unconverted.
 */
#include "settings/addinmessages.h"

#include "framework/localizedtext.h"
#include "platform/ui/messagebox.h"
#include "settings/settingsnames.h"

#include <cstdio>

void ShowAddinWarning(const std::string& message) {
    ShowMessageBox(AnsiFromUtf8(message), MB_OK | MB_ICONEXCLAMATION, SettingsDisplayName());
}

void ShowAddinError(const std::string& message, const std::string& systemText, DWORD number) {
    // Nine characters of label, eight hex digits and the terminator fit easily: 126 gives "status
    // = 0000007e".
    char status[32];
    std::snprintf(status, sizeof status, "status = %08lx", static_cast<unsigned long>(number));
    ShowMessageBox(AnsiFromUtf8(message) + "\n" + systemText + "\n" + status,
                   MB_OK | MB_ICONEXCLAMATION, SettingsDisplayName());
}
