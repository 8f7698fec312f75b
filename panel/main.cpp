// QnDock, the operation panel.

#include "framework/uilanguagepreference.h"
#include "panel/qndockapp.h"

int main(int argc, char** argv) {
    SettleUILanguage({.japaneseFirst = true});
    QnDockAppInfo info;
    QnDockApp app(argc, argv);
    QnDockApp::setApplicationName(QStringLiteral("QnDock"));
    // The about box reads this back from QCoreApplication and appends it to its text as " (1.0)".
    QnDockApp::setApplicationVersion(QStringLiteral("1.0"));
    return app.Run();
}
