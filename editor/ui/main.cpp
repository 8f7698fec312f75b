// The bilingual editor.

#include "editor/ui/translatorassistantapp.h"
#include "framework/uilanguagepreference.h"

// Settles the UI language before the application object is constructed, then names the program and
// returns what Run returns as the exit code.
int main(int argc, char** argv) {
    SettleUILanguage({.japaneseFirst = true});
    TAAppInfo info;
    TranslatorAssistantApp app(argc, argv);
    TranslatorAssistantApp::setApplicationName(QStringLiteral("QnTwinEdit"));
    TranslatorAssistantApp::setApplicationVersion(QStringLiteral("1.0"));
    return app.Run();
}
