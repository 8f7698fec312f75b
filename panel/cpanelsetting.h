#pragma once
// The panel's settings sheet: the general page and the display page,
// without Apply, centred on the desktop, opening on the page it was closed
// on (the section "Env", value "ActivePage").

#include "framework/propertysheetbase.h"

#include <QIcon>

#include <functional>

struct MainSettings;
class IndicationSettings;

class CPanelSetting : public PropertySheetBase {
public:
    CPanelSetting(QWidget* parent, MainSettings& main, IndicationSettings& indication,
                  std::function<QIcon(int position)> imageOf);

    // Both pages' templates.
    static void RegisterTemplates();

protected:
    void SaveActivePage() override;
    void RestoreActivePage() override;
    // Centred on the desktop's work area.
    bool PositionOnParent() override;
};
