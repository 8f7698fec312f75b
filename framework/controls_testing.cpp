/*
 * Gives control tests a widget application, stored font preferences, a temporary UI language and a
 * parent window that logs WM_COMMAND notifications.
 */
#include "framework/controls_testing.h"

#include "framework/commonpreffiles.h"
#include "framework/uilanguage.h"
#include "platform/testing/widgetapplication.h"
#include "platform/ui/windowmessage.h"
#include "platform/win/gdifonts.h"
#include "platform/win/muldiv.h"

#include <cstring>

void StartControlsTestApplication() {
    StartTestWidgetApplication();
}

void StoreFontPref(const std::string& language, const char* face, int pointSize) {
    LOGFONTA font{};
    // A negative height asks for the character height without internal leading. At 96 dots per
    // inch, 12 points give -(12 * 96 / 72) = -16.
    font.lfHeight = -MulDiv(pointSize, GetScreenDeviceCaps(LOGPIXELSY), 72);
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    // The structure starts zeroed and at most LF_FACESIZE - 1 characters are copied, so a long
    // face name is cut but still terminated.
    std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    VrPrefsFile_FontPrefs prefs;
    prefs.SetBinary(language, sizeof font, &font);
}

UILanguageForTest::UILanguageForTest(LONG language) : fSaved(GetUILanguage()) {
    SetUILanguage(language);
}

// Puts back the language found at construction, so nested uses must end in reverse order.
UILanguageForTest::~UILanguageForTest() {
    SetUILanguage(fSaved);
}

NotifiedWindow::NotifiedWindow() {
    resize(400, 300);
}

bool NotifiedWindow::event(QEvent* event) {
    if (event->type() == WindowMessageEvent::Type()) {
        const auto& message = static_cast<const WindowMessageEvent&>(*event);
        if (message.message() == WM_COMMAND) {
            notifications.push_back(
                {HIWORD(DWORD(message.wParam())), LOWORD(DWORD(message.wParam()))});
            // Handled here; other window messages go on to QWidget.
            return true;
        }
    }
    return QWidget::event(event);
}
