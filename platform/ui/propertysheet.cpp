/*
 * Runs a tabbed dialog whose pages are built when they first become active. DoModal or Create
 * makes the tabs from the pages added before; from then on a tab change goes through onTabChanged,
 * which asks the page being left and then activates the new one. active_ holds the index of the
 * page last activated, or -1 before the build. Clicks on the sheet's own buttons, and Qt's accept
 * and reject, go through OnCommand to PressButton, which works on the pages built so far.
 */
#include "platform/ui/propertysheet.h"

#include "platform/ui/resources.h"
#include "platform/ui/templatedialog.h"

#include <QDialogButtonBox>
#include <QHideEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

PropertyPage::PropertyPage(std::string templateName) : templateName_(std::move(templateName)) {}

QString PropertyPage::Title() const {
    const DialogTemplate* dialog = FindDialogTemplate(templateName_);
    return dialog ? dialog->caption : QString();
}

void PropertyPage::EnsureCreated() {
    if (created_)
        return;
    // Set before the build, so that a nested call made while the controls are set up does not
    // build the page twice.
    created_ = true;
    BuildFromTemplate(*this, templateName_, [this](int id) { OnCommand(id); });
    OnInitDialog();
}

PropertySheet::PropertySheet(const QString& caption, QWidget* parent, int firstPage)
    : QDialog(parent), firstPage_(firstPage) {
    setWindowTitle(caption);
}

void PropertySheet::AddPage(PropertyPage* page) {
    // As a child the page is deleted by Qt along with the sheet, so it must come from new and the
    // caller must not delete it.
    page->setParent(this);
    // The place in pages_ is also the tab index, as build adds the tabs in this order; a page
    // added after the build gets no tab.
    pages_.push_back(page);
}

bool PropertySheet::SetActivePage(int index) {
    if (index < 0 || index >= GetPageCount())
        return false;
    // Without tabs yet, the index is only remembered as the page to start with.
    if (!tabs_) {
        firstPage_ = index;
        return true;
    }
    tabs_->setCurrentIndex(index);
    // setCurrentIndex runs onTabChanged before it returns, and that puts the old tab back if its
    // page refuses, so active_ tells whether the change took place.
    return active_ == index;
}

int PropertySheet::DoModal() {
    build(true);
    OnInitDialog();
    FocusFirstControl();
    return exec();
}

void PropertySheet::Create() {
    build(false);
    OnInitDialog();
    FocusFirstControl();
}

void PropertySheet::build(bool withButtons) {
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    for (PropertyPage* page : pages_)
        tabs_->addTab(page, page->Title());
    layout->addWidget(tabs_);
    if (withButtons) {
        auto* buttons = new QDialogButtonBox(this);
        const std::pair<int, QDialogButtonBox::StandardButton> kButtons[] = {
            {IDOK, QDialogButtonBox::Ok},
            {IDCANCEL, QDialogButtonBox::Cancel},
            {ID_APPLY_NOW, QDialogButtonBox::Apply}};
        for (auto [id, standard] : kButtons) {
            QPushButton* button = buttons->addButton(standard);
            SetDlgCtrlID(button, id);
            connect(button, &QPushButton::clicked, this, [this, id = id] { OnCommand(id); });
        }
        layout->addWidget(buttons);
    }
    int first = firstPage_ >= 0 && firstPage_ < GetPageCount() ? firstPage_ : 0;
    if (GetPageCount() > 0) {
        tabs_->setCurrentIndex(first);
        activate(first);
    }
    // Connected after the first activation, because adding the first tab already makes it current:
    // with firstPage_ 2, page 0 would otherwise be built and activated as well.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) { onTabChanged(index); });
    // Qt reports Tab with Shift as Key_Backtab, hence that key in the backward entry.
    const std::pair<QKeySequence, int> kTurns[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
        {QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1},
        {QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1}};
    for (const auto& [keys, step] : kTurns) {
        auto* shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, [this, step = step] { turnPage(step); });
    }
}

void PropertySheet::turnPage(int step) {
    if (GetPageCount() == 0 || active_ < 0)
        return;
    // Adding the count keeps the remainder from going negative: back from page 0 of 3 gives (0 - 1
    // + 3) % 3 = 2.
    if (SetActivePage((active_ + step + GetPageCount()) % GetPageCount()))
        FocusFirstControl();
}

void PropertySheet::FocusFirstControl() {
    if (active_ < 0)
        return;
    // The search follows the order of the child objects, not a tab order set separately.
    for (QWidget* control : pages_[size_t(active_)]->findChildren<QWidget*>()) {
        if ((control->focusPolicy() & Qt::TabFocus) && control->isEnabled()) {
            control->setFocus();
            return;
        }
    }
}

bool PropertySheet::PressButton(int button) {
    if (button == PSBTN_CANCEL) {
        // OnKillActive is not asked here, so a page that refuses to be left cannot hold up Cancel.
        for (PropertyPage* page : pages_) {
            if (page->IsCreated())
                page->OnCancel();
        }
        // EndDialog calls done directly; accept and reject are overridden to come back to
        // OnCommand and would loop.
        EndDialog(IDCANCEL);
        return true;
    }
    // Asking the active page is enough: the other built pages agreed when they were left.
    if (active_ >= 0 && !pages_[size_t(active_)]->OnKillActive())
        return false;
    for (PropertyPage* page : pages_) {
        if (page->IsCreated())
            page->OnOK();
    }
    if (button == PSBTN_OK)
        EndDialog(IDOK);
    return true;
}

bool PropertySheet::OnCommand(int id) {
    switch (id) {
    case IDOK:
        PressButton(PSBTN_OK);
        return true;
    case IDCANCEL:
        PressButton(PSBTN_CANCEL);
        return true;
    case ID_APPLY_NOW:
        PressButton(PSBTN_APPLYNOW);
        return true;
    default:
        return false;
    }
}

void PropertySheet::showEvent(QShowEvent* event) {
    OnShowWindow(true);
    QDialog::showEvent(event);
}

void PropertySheet::hideEvent(QHideEvent* event) {
    if (!event->spontaneous())
        OnShowWindow(false);
    QDialog::hideEvent(event);
}

void PropertySheet::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        OnHelp();
        return;
    }
    QDialog::keyPressEvent(event);
}

void PropertySheet::onTabChanged(int index) {
    // Putting the old tab back below signals again; that nested call must end here, or the page
    // would be asked a second time.
    if (switching_ || index == active_)
        return;
    if (active_ >= 0 && !pages_[size_t(active_)]->OnKillActive()) {
        switching_ = true;
        tabs_->setCurrentIndex(active_);
        switching_ = false;
        return;
    }
    activate(index);
}

void PropertySheet::activate(int index) {
    PropertyPage* page = pages_[size_t(index)];
    // Built before OnSetActive runs, so that the page can use its controls there.
    page->EnsureCreated();
    active_ = index;
    page->OnSetActive();
}
