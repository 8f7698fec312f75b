// QnDock, the operation panel.

#include "panel/qndockapp.h"

int main(int argc, char** argv) {
    QnDockAppInfo info;
    QnDockApp app(argc, argv);
    QnDockApp::setApplicationName(QStringLiteral("QnDock"));
    QnDockApp::setApplicationVersion(QStringLiteral("1.0"));
    return app.Run();
}
