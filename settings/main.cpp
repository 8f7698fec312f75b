// The shared settings editor.

#include "settings/commonpreferenceseditorapp.h"

int main(int argc, char** argv) {
    CommonPreferencesEditorInfo info;
    CommonPreferencesEditorApp app(argc, argv);
    CommonPreferencesEditorApp::setApplicationName(QStringLiteral("QnSettingsDesk"));
    CommonPreferencesEditorApp::setApplicationVersion(QStringLiteral("1.0"));
    return app.Run();
}
