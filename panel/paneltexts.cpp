/*
 * Supplies the panel's captions and files its dialog templates by language.
 */
#include "panel/paneltexts.h"

#include "framework/uilanguage.h"

QString PanelDisplayName() {
    return QString::fromUtf8("操作パネル");
}

QString PanelSettingCaption() {
    return PanelDisplayName() + QString::fromUtf8("の設定");
}

std::string PanelTemplateName(int id) {
    return ResourceName(id, GetUILanguage());
}

void RegisterPanelTemplate(int id, DialogTemplate dialog) {
    // Registering under all three language numbers lets PanelTemplateName find a template
    // whichever one is current.
    for (int language : {0, 1, 2})
        RegisterDialogTemplate(ResourceName(id, language), dialog);
}
