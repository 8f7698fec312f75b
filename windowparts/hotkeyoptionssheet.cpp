/*
 * Sizes all pages to the largest one, and keeps track of whether the last OK was refused.
 */
#include "windowparts/hotkeyoptionssheet.h"

#include "platform/ui/templatedialog.h"

namespace {

constexpr int kProgramIcon = 128;

} // namespace

HotKeyOptionsSheet::HotKeyOptionsSheet(const QString& caption, QWidget* parent)
    : PropertySheetBase(caption, parent, 0, kProgramIcon) {}

bool HotKeyOptionsSheet::OnInitDialog() {
    const bool result = PropertySheetBase::OnInitDialog();
    QSize largest;
    for (int index = 0; index < GetPageCount(); ++index) {
        // A throwaway widget is built from each template, so pages not built yet count too. Sizes
        // 300x200 and 250x260 give 300x260.
        QWidget probe;
        BuildFromTemplate(probe, GetPage(index)->TemplateName(), [](int) {});
        largest = largest.expandedTo(probe.sizeHint());
    }
    for (int index = 0; index < GetPageCount(); ++index)
        GetPage(index)->setMinimumSize(largest);
    return result;
}

bool HotKeyOptionsSheet::OnCommand(int id) {
    // Reset before the base handles OK, during which the page may report a new refusal.
    if (id == IDOK)
        fHotKeyRefused = false;
    if (id == IDCANCEL) {
        // Not even the page it was left on is remembered.
        PressButton(PSBTN_CANCEL);
        return true;
    }
    return PropertySheetBase::OnCommand(id);
}
