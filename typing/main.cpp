// The typing translator.

#include "typing/vovurezoapp.h"
#include "typing/vovurezoinfo.h"

int main(int argc, char** argv) {
    VOVUrezoInfo info;
    VOVUrezoApp app(argc, argv);
    VOVUrezoApp::setApplicationName(QStringLiteral("QnKeyra"));
    return app.Run();
}
