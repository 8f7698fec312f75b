// The quick translation window.

#include "framework/uilanguagepreference.h"
#include "quickwindow/snapraapp.h"
#include "quickwindow/snaprainfo.h"

// The language is settled before anything else is built. `info` is declared ahead of `app` and so
// outlives it.
int main(int argc, char** argv) {
    SettleUILanguage({.spanish = true, .japaneseFirst = true});
    SnapraInfo info;
    SnapraApp app(argc, argv);
    SnapraApp::setApplicationName(QStringLiteral("QnSnapra"));
    SnapraApp::setApplicationVersion(QStringLiteral("1,0,0,1"));
    return app.Run();
}
