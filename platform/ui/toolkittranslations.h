#pragma once
// Qt's own texts (its file dialogs, the standard buttons of message boxes,
// the edit menus of text fields) in the program's language, from the
// translation catalogues installed with Qt (Debian's qt6-translations-l10n).

#include <QString>

// Replaces the catalogue in use with Qt's for `language` (a locale name such
// as "ja" or "en"); English is Qt's own and needs none. False when the
// catalogue is not installed: Qt's texts then stay English.
bool UseToolkitTranslations(const QString& language);
