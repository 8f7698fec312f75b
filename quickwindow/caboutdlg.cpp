/*
 * Hands the shared version box this program's name, a one-sentence description and the big icon.
 */
#include "quickwindow/caboutdlg.h"

#include "quickwindow/snaprainfo.h"
#include "quickwindow/snapraresources.h"

CAboutDlg::CAboutDlg(QWidget* parent)
    : VersionAboutBox(parent, kSnapraDisplayName,
                      QStringLiteral("Translates what you type, paste or drop, as you go."),
                      kBigIcon) {}
