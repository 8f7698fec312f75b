/*
 * Gives the shared About box its icon, name and caption: the constructor asks for template 100 in
 * the current UI language, and both languages lead to the same builder, so that only the caption
 * differs between them.
 */
#include "settings/caboutdlg.h"

#include "framework/uilanguage.h"
#include "platform/ui/qtext.h"
#include "platform/ui/resources.h"
#include "settings/settingsnames.h"

namespace {

constexpr int kIconId = 100;

void buildAbout(QWidget& dialog) {
    BuildAboutBox(dialog, kIconId, QStringFromAnsi(SettingsDisplayName()));
}

} // namespace

CAboutDlg::CAboutDlg(QWidget* parent)
    : ProgramAboutBox(ResourceName(kTemplateId, GetUILanguage()), parent) {}

void CAboutDlg::RegisterTemplates() {
    RegisterDialogTemplate(ResourceName(kTemplateId, kUILanguageEnglish),
                           {QStringLiteral("About Shared Options"), buildAbout});
    RegisterDialogTemplate(ResourceName(kTemplateId, kUILanguageJapanese),
                           {QString::fromUtf8("バージョン情報"), buildAbout});
}
