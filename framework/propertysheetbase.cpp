/*
 * Adds a remembered page, a placement and an OK sequence to the platform's sheet. On opening, the
 * stored index is applied once the base has set up the dialog; showing the sheet then places it.
 * On OK or Cancel, OnCommand stores the index before the button acts. Saving and restoring share
 * value names built from GetSheetName, and do nothing when the sheet or the program has no name.
 */
#include "framework/propertysheetbase.h"

#include "framework/appbase.h"
#include "framework/applicationinfo.h"
#include "framework/preffile.h"
#include "framework/workarea.h"
#include "platform/ui/resources.h"

namespace {

constexpr int kTitleBarClearance = 25;

// The section that remembers the sheets' pages, or false when the program has
// no key of its own.
bool openPageMemory(PrefFile& prefs) {
    ApplicationInfo* info = ApplicationInfo::Get();
    if (!info || info->GetRegistryAppName().empty())
        return false;
    prefs.SetLocation("Varnel", info->GetRegistryAppName(), "PropertyPage");
    return true;
}

} // namespace

PropertySheetBase::PropertySheetBase(const QString& caption, QWidget* parent, int firstPage,
                                     int iconId)
    : PropertySheet(caption, parent, firstPage), iconId_(iconId) {}

int PropertySheetBase::DoModal() {
    QIcon icon = LoadIconResource(iconId_);
    if (!icon.isNull())
        setWindowIcon(icon);
    return PropertySheet::DoModal();
}

bool PropertySheetBase::OnInitDialog() {
    bool result = PropertySheet::OnInitDialog();
    RestoreActivePage();
    return result;
}

std::string PropertySheetBase::GetSheetName() {
    ApplicationInfo* info = ApplicationInfo::Get();
    return info ? info->GetAppName() : std::string();
}

void PropertySheetBase::SaveActivePage() {
    std::string name = GetSheetName();
    PrefFile prefs;
    if (name.empty() || !openPageMemory(prefs))
        return;
    prefs.SetLong(name + "_TotalPages", GetPageCount());
    prefs.SetLong(name + "_ActivePageIndex", GetActiveIndex());
}

void PropertySheetBase::RestoreActivePage() {
    std::string name = GetSheetName();
    PrefFile prefs;
    if (name.empty() || !openPageMemory(prefs))
        return;
    LONG total = -1;
    // The count guards the index: after a save with three pages, a sheet of two ignores the stored
    // index even if it is in range.
    if (!prefs.GetLong(name + "_TotalPages", total) || total != GetPageCount())
        return;
    LONG index = 0;
    if (prefs.GetLong(name + "_ActivePageIndex", index) && index >= 0 && index < total)
        SetActivePage(index);
}

bool PropertySheetBase::PositionOnParent() {
    QWidget* parent = parentWidget();
    if (!parent)
        return false;
    QRect sheet = frameGeometry();
    QRect owner = parent->frameGeometry();
    // With the parent's top at 100, a sheet at 110 moves to 125 and one at 130 stays. A sheet
    // above the parent passes the test too and moves down.
    if (sheet.top() - owner.top() <= kTitleBarClearance && sheet.height() > 0)
        sheet.moveTop(owner.top() + kTitleBarClearance);
    RECT rect{sheet.left(), sheet.top(), sheet.left() + sheet.width(),
              sheet.top() + sheet.height()};
    FitRectToWorkArea(rect);
    move(rect.left, rect.top);
    // The fitted rectangle includes the window frame but resize takes the size without it, so a
    // frame 316 wide around 300 takes 16 off.
    resize(rect.right - rect.left - (sheet.width() - width()),
           rect.bottom - rect.top - (sheet.height() - height()));
    return true;
}

bool PropertySheetBase::OnCommand(int id) {
    if (id == IDOK) {
        BeforeOK();
        // Stored before the pages apply, so the index is kept even when a page then refuses and
        // the sheet stays open.
        SaveActivePage();
        if (!PressButton(PSBTN_APPLYNOW))
            return true;
        AfterOK();
        EndDialog(IDOK);
        return true;
    }
    if (id == IDCANCEL) {
        SaveActivePage();
        PressButton(PSBTN_CANCEL);
        return true;
    }
    return PropertySheet::OnCommand(id);
}

void PropertySheetBase::OnShowWindow(bool show) {
    if (!show)
        return;
    PositionOnParent();
    if (QWidget* apply = GetDlgItem(ID_APPLY_NOW); apply && hideApply_)
        apply->hide();
}

void PropertySheetBase::OnHelp() {
    if (AppBase* app = AppBase::Instance())
        app->WinHelp(0, 0);
}
