#pragma once
// Property sheets in the manner of the class library: a modal dialog with
// one tab per page, OK, Cancel and Apply. A page is built from its dialog
// template the first time it becomes active; the active page must agree to
// be left; applying asks every page built so far to take its values.

#include "platform/ui/dialogcontrols.h"

#include <QDialog>
#include <QString>

#include <string>
#include <vector>

class PropertySheet;
class QTabWidget;

constexpr int ID_APPLY_NOW = 12321;

// PSM_PRESSBUTTON buttons.
constexpr int PSBTN_OK = 3;
constexpr int PSBTN_APPLYNOW = 4;
constexpr int PSBTN_CANCEL = 5;

class PropertyPage : public QWidget {
public:
    explicit PropertyPage(std::string templateName);

    const std::string& TemplateName() const { return templateName_; }
    // The template's caption: the title of the page's tab.
    QString Title() const;
    bool IsCreated() const { return created_; }
    QWidget* GetDlgItem(int id) const { return ::GetDlgItem(this, id); }

    virtual bool OnSetActive() { return true; }
    // False keeps the page active.
    virtual bool OnKillActive() { return true; }
    // The sheet applies: OK or Apply.
    virtual void OnOK() {}
    virtual void OnCancel() {}

protected:
    virtual bool OnInitDialog() { return true; }
    virtual bool OnCommand(int) { return false; }

private:
    friend class PropertySheet;
    // Builds the page and runs OnInitDialog, the first time only.
    void EnsureCreated();

    std::string templateName_;
    bool created_ = false;
};

class PropertySheet : public QDialog {
public:
    PropertySheet(const QString& caption, QWidget* parent, int firstPage);

    // The sheet shows its pages in this order; each becomes its child.
    void AddPage(PropertyPage* page);
    int GetPageCount() const { return int(pages_.size()); }
    PropertyPage* GetPage(int index) const { return pages_.at(size_t(index)); }
    int GetActiveIndex() const { return active_; }
    // False when the index is out of range or the active page stays.
    bool SetActivePage(int index);
    // The keyboard goes to the active page's first control that takes it.
    void FocusFirstControl();

    // Builds the sheet, activates the first page, runs OnInitDialog, gives
    // the active page the keyboard, then the sheet modally: IDOK or IDCANCEL.
    virtual int DoModal();
    // Builds the sheet as a modeless one, without buttons of its own (the
    // sheet makes those it wants in OnInitDialog), activates the first page,
    // runs OnInitDialog and gives the active page the keyboard; the caller
    // shows it.
    virtual void Create();
    // Apply now and OK: false when the active page refuses to be left (the
    // sheet stays open, nothing is applied). Cancel always ends the sheet.
    bool PressButton(int button);
    void EndDialog(int result) { done(result); }
    // The sheet's own buttons: IDOK, IDCANCEL, ID_APPLY_NOW.
    QWidget* GetDlgItem(int id) const { return ::GetDlgItem(this, id); }

protected:
    virtual bool OnInitDialog() { return true; }
    // The sheet's buttons; false for an id it does not know.
    virtual bool OnCommand(int id);
    // Shown, or hidden (not by minimising).
    virtual void OnShowWindow(bool) {}
    // F1.
    virtual void OnHelp() {}

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override { OnCommand(IDCANCEL); }
    void accept() override { OnCommand(IDOK); }

private:
    // The tabs, the buttons when asked for, the first page active, and the
    // keys that turn the pages whichever control has the keyboard
    // (Ctrl+Tab and Ctrl+Page Down forward, with Shift or Page Up back).
    void build(bool withButtons);
    void turnPage(int step);
    void onTabChanged(int index);
    void activate(int index);

    std::vector<PropertyPage*> pages_;
    QTabWidget* tabs_ = nullptr;
    int firstPage_;
    int active_ = -1;
    bool switching_ = false;
};
