/*
 * Joins the general and display pages in one sheet and remembers the active page by its index. The
 * general page keeps a reference to its settings, so they must outlive the sheet.
 */
#include "panel/cpanelsetting.h"

#include "panel/cindicationsetting.h"
#include "panel/cmainsetting.h"
#include "panel/paneltexts.h"
#include "panel/qndockpreffile.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

constexpr int kPanelIcon = 128;

} // namespace

CPanelSetting::CPanelSetting(QWidget* parent, MainSettings& main, IndicationSettings& indication,
                             std::function<QIcon(int)> imageOf)
    : PropertySheetBase(PanelSettingCaption(), parent, 0, kPanelIcon) {
    AddPage(new CMainSetting(main));
    AddPage(new CIndicationSetting(indication, std::move(imageOf)));
}

void CPanelSetting::RegisterTemplates() {
    CMainSetting::RegisterTemplate();
    CIndicationSetting::RegisterTemplate();
}

void CPanelSetting::SaveActivePage() {
    QnDockPrefFile("Env").SetLong("ActivePage", GetActiveIndex());
}

void CPanelSetting::RestoreActivePage() {
    // With two pages the accepted indexes are 0 and 1; a stored index depends on the order in
    // which the constructor adds them.
    SetActivePage(QnDockPrefFile("Env").GetNumber("ActivePage", 0, 0, GetPageCount() - 1));
}

bool CPanelSetting::PositionOnParent() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return false;
    QRect place = frameGeometry();
    // The frame is centred, title bar included, because move places the frame's corner.
    place.moveCenter(screen->availableGeometry().center());
    move(place.topLeft());
    return true;
}
