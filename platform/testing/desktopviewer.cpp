/*
 * Takes over "file" URLs from the desktop for as long as the object lives and lists them in order.
 */
#include "platform/testing/desktopviewer.h"

#include <QDesktopServices>

DesktopViewer::DesktopViewer() {
    // Qt calls the slot by this name, so renaming open means changing the string too.
    QDesktopServices::setUrlHandler("file", this, "open");
}

DesktopViewer::~DesktopViewer() {
    QDesktopServices::unsetUrlHandler("file");
}

void DesktopViewer::open(const QUrl& url) {
    opened.push_back(url);
}
