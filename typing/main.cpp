// The typing translator.

#include "framework/uilanguagepreference.h"
#include "typing/vovurezoapp.h"
#include "typing/vovurezoinfo.h"

int main(int argc, char** argv) {
    // The language is settled before anything is built that may ask for a text. info, declared
    // before app, outlives it.
    SettleUILanguage({.spanish = true, .japaneseFirst = true});
    VOVUrezoInfo info;
    VOVUrezoApp app(argc, argv);
    VOVUrezoApp::setApplicationName(QStringLiteral("QnKeyra"));
    VOVUrezoApp::setApplicationVersion(QStringLiteral("1,0,0,1"));
    return app.Run();
}
