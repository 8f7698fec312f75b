/*
 * Registers the about dialog's template while the box is constructed; the builder captures copies,
 * so it does not depend on the caller's arguments staying alive.
 */
#include "windowparts/versionaboutbox.h"

#include "platform/ui/resources.h"

VersionAboutBox::VersionAboutBox(QWidget* parent, const char* name, const QString& notice, int icon)
    : ProgramAboutBox(std::to_string(kDialog), parent) {
    const QString displayName = QString::fromLatin1(name);
    RegisterDialogTemplate(
        std::to_string(kDialog),
        {QString::fromUtf8("バージョン情報"), [displayName, notice, icon](QWidget& dialog) {
             BuildAboutBox(dialog, icon, displayName, notice);
         }});
}
