#pragma once
// The programs' option sheets: they own their pages, carry the program's
// icon, keep clear of the parent's title bar and of the screen edges, hide
// Apply, open help on F1, and reopen on the page that was active last time
// (kept in the section "PropertyPage" of the program's key, by sheet name).

#include "platform/ui/propertysheet.h"

#include <string>

class PropertySheetBase : public PropertySheet {
public:
    PropertySheetBase(const QString& caption, QWidget* parent, int firstPage, int iconId);

    int DoModal() override;

protected:
    virtual void SaveActivePage();
    // Only when the sheet has as many pages as when it was saved.
    virtual void RestoreActivePage();
    virtual void BeforeOK() {}
    virtual void AfterOK() {}
    // The base: the program's display name.
    virtual std::string GetSheetName();
    // Moves the sheet 25 pixels below the parent's top when it would cover
    // the parent's title bar, and into the work area; false without a parent.
    virtual bool PositionOnParent();

    bool OnInitDialog() override;
    // OK: BeforeOK, remember the page, apply, AfterOK, end with IDOK; a page
    // that refuses to be left keeps the sheet open. Cancel: remember the
    // page, cancel.
    bool OnCommand(int id) override;
    void OnShowWindow(bool show) override;
    void OnHelp() override;

    bool hideApply_ = true;

private:
    int iconId_;
};
