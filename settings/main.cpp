// The shared settings editor.

#include "framework/uilanguagepreference.h"
#include "settings/commonpreferenceseditorapp.h"

int main(int argc, char** argv) {
    // The UI language is settled before the app is constructed, so that its constructor and Run()
    // already work with the chosen one.
    SettleUILanguage({.japaneseFirst = true});
    CommonPreferencesEditorInfo info;
    CommonPreferencesEditorApp app(argc, argv);
    CommonPreferencesEditorApp::setApplicationName(QStringLiteral("QnSettingsDesk"));
    CommonPreferencesEditorApp::setApplicationVersion(QStringLiteral("1.0"));
    return app.Run();
}
