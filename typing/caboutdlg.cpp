/*
 * Hands VersionAboutBox the program's name, one descriptive line and the icon's number, and adds
 * no behaviour of its own.
 */
#include "typing/caboutdlg.h"

#include "typing/keyraresources.h"
#include "typing/vovurezoinfo.h"

CAboutDlg::CAboutDlg(QWidget* parent)
    : VersionAboutBox(parent, kKeyraDisplayName,
                      QStringLiteral("Write in the language you read: translated as you type "
                                     "into any program. By Varnel."),
                      kKeyraBigIcon) {}
