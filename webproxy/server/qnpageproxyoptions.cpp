// The web translator's options window, a program of its own so that the
// proxy loads no window system; the options commands start it.

#include "framework/uilanguagepreference.h"
#include "webproxy/server/proxyoptionsapp.h"

int main(int argc, char** argv) {
    // The web translator's pages and its options speak Spanish too.
    SettleUILanguage({.spanish = true, .japaneseFirst = true});
    ProxyOptionsInfo info;
    ProxyOptionsApp app(argc, argv);
    ProxyOptionsApp::setApplicationName(QStringLiteral("QnPageProxyOptions"));
    return app.Run();
}
