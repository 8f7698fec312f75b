/*
 * A single table of boxes drives the window: the constructor makes a check box from each row,
 * ShowCounts turns reported counts into box states, and ReadBoxes turns the states back into
 * counts. fLastCounts is the baseline that the boxes are compared with, and Update is what
 * replaces it. A click changes only the boxes until Apply hands ReadBoxes to the active document.
 * EnableControls runs after each of these steps and lights the buttons while boxes and baseline
 * disagree.
 */
#include "editor/ui/sentencepropertieswindow.h"

#include "editor/document/editorwindows.h"
#include "editor/document/translatorassistantdoc.h"
#include "framework/uilanguage.h"
#include "platform/ui/dialogcontrols.h"
#include "platform/ui/mdichildwnd.h"
#include "platform/ui/view.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <memory>
#include <stdexcept>

namespace {

// The pointer to member lets one loop read or write the right count for each box. A box that isn't
// settable stays disabled and only reports.
struct Box {
    int id;
    int32_t SentenceFlagCounts::*count;
    const char* caption;
    bool settable;
};

constexpr Box kBoxes[] = {
    {SentencePropertiesWindow::kLocked, &SentenceFlagCounts::locked, "&Locked", true},
    {SentencePropertiesWindow::kUseSourceAsTranslation, &SentenceFlagCounts::useSourceAsTranslation,
     "Use &Source as Translation", true},
    {SentencePropertiesWindow::kMachineTranslated, &SentenceFlagCounts::machineTranslated,
     "Machine Translated", false},
    {SentencePropertiesWindow::kPostEdited, &SentenceFlagCounts::postEdited, "Post Edited", false},
    {SentencePropertiesWindow::kBookMarked, &SentenceFlagCounts::bookmarked, "&Book Marked", true},
    {SentencePropertiesWindow::kNeedsMachineTranslation,
     &SentenceFlagCounts::needsMachineTranslation, "&Needs Machine Translation", true},
    {SentencePropertiesWindow::kSourceChangedAfterTranslation,
     &SentenceFlagCounts::sourceChangedAfterTranslation, "Source changed after Translation", false},
    {SentencePropertiesWindow::kManualEnd, &SentenceFlagCounts::manualEnd,
     "Manual &End of Sentence", true},
};

// Empty until Get fills it and again after Destroy, so a reference kept from Get must not outlive
// Destroy; a later Get builds a new window with fresh counts.
std::unique_ptr<SentencePropertiesWindow>& Instance() {
    static std::unique_ptr<SentencePropertiesWindow> window;
    return window;
}

bool Japanese() {
    return GetUILanguage() == kUILanguageJapanese;
}

// What a count says of the selected sentences: none, all or some.
int Share(int32_t count, int32_t total) {
    // Zero is tested first, so 0 of 0 is "none" and not "all". 5 of 5 gives 1, and 2 of 5 gives 2.
    return count == 0 ? 0 : count == total ? 1 : 2;
}

// Compares shares and not numbers, because a mixed box reads back as n - 1: with 2 of 5 locked,
// ReadBoxes says 4 of 5, and both are "some", so nothing counts as changed.
bool SameShares(const SentenceFlagCounts& a, const SentenceFlagCounts& b) {
    if (a.total != b.total) {
        return false;
    }
    for (const Box& box : kBoxes) {
        if (Share(a.*box.count, a.total) != Share(b.*box.count, b.total)) {
            return false;
        }
    }
    return true;
}

} // namespace

SentencePropertiesWindow& SentencePropertiesWindow::Get() {
    if (!Instance()) {
        // The constructor is private, so std::make_unique could not call it.
        Instance().reset(new SentencePropertiesWindow);
    }
    return *Instance();
}

bool SentencePropertiesWindow::Exists() {
    return Instance() != nullptr;
}

void SentencePropertiesWindow::Destroy() {
    Instance().reset();
}

SentencePropertiesWindow::SentencePropertiesWindow() : QDialog(nullptr, Qt::Tool) {
    setWindowTitle(tr("Sentence Properties"));
    auto* grid = new QGridLayout(this);
    fSummary = MakeControl<QLabel>(this, kSummary, QString());
    grid->addWidget(fSummary, 0, 0, 1, 2);
    int row = 1;
    for (const Box& box : kBoxes) {
        QCheckBox* check = MakeControl<QCheckBox>(this, box.id, QString::fromUtf8(box.caption));
        // clicked comes from clicks and not from setCheckState, so ShowCounts can fill the boxes
        // one by one without EnableControls running on a half-filled set.
        QObject::connect(check, &QCheckBox::clicked, this, [this] { EnableControls(); });
        grid->addWidget(check, row++, 0, 1, 2);
        fBoxes[box.id] = check;
    }
    fApplyButton = MakeControl<QPushButton>(this, kApply, tr("Apply"));
    fRefreshButton = MakeControl<QPushButton>(this, kRefresh, tr("Refresh"));
    grid->addWidget(fApplyButton, row, 0);
    grid->addWidget(fRefreshButton, row, 1);
    QObject::connect(fApplyButton, &QPushButton::clicked, this, [this] { OnApply(); });
    QObject::connect(fRefreshButton, &QPushButton::clicked, this, [this] { OnRefresh(); });
    // Comes last because it reaches through fBoxes and both buttons.
    ShowCounts(fLastCounts);
}

void SentencePropertiesWindow::Show() {
    // Clicks that were never applied are dropped when the window is shown again.
    ShowCounts(fLastCounts);
    show();
    raise();
}

void SentencePropertiesWindow::Hide() {
    hide();
}

void SentencePropertiesWindow::closeEvent(QCloseEvent* event) {
    // The event is refused and the window only hidden, so the object and its last counts stay for
    // the next Show.
    event->ignore();
    Hide();
}

void SentencePropertiesWindow::Update(const SentenceFlagCounts& counts) {
    fLastCounts = counts;
    ShowCounts(counts);
}

void SentencePropertiesWindow::ShowCounts(const SentenceFlagCounts& counts) {
    const int32_t n = counts.total;
    if (n == 1) {
        fSummary->setText(Japanese() ? QStringLiteral("1 文選択")
                                     : QStringLiteral("1 sentence selected"));
    } else {
        fSummary->setText(
            (Japanese() ? QStringLiteral("%1 文選択") : QStringLiteral("%1 sentences selected"))
                .arg(n));
    }
    for (const Box& box : kBoxes) {
        QCheckBox* check = fBoxes.at(box.id);
        const int32_t d = counts.*box.count;
        const int share = Share(d, n);
        const QString caption = QString::fromUtf8(box.caption);
        // Only a box that starts mixed gets the third state, so the user can click it round to
        // "leave as it is"; the others switch between two states.
        check->setTristate(share == 2);
        check->setCheckState(share == 0   ? Qt::Unchecked
                             : share == 1 ? Qt::Checked
                                          : Qt::PartiallyChecked);
        check->setText(share == 2 ? (Japanese() ? QStringLiteral("%1 (%2 の %3)")
                                                : QStringLiteral("%1 (%2 of %3)"))
                                        .arg(caption)
                                        .arg(d)
                                        .arg(n)
                                  : caption);
    }
    EnableControls();
}

SentenceFlagCounts SentencePropertiesWindow::ReadBoxes() const {
    SentenceFlagCounts counts;
    const int32_t n = fLastCounts.total;
    counts.total = n;
    for (const Box& box : kBoxes) {
        switch (fBoxes.at(box.id)->checkState()) {
        case Qt::Unchecked:
            counts.*box.count = 0;
            break;
        case Qt::Checked:
            counts.*box.count = n;
            break;
        case Qt::PartiallyChecked:
            // Any count strictly between 0 and n would mean "some"; n - 1 is one, as a mixed box
            // needs at least two sentences. For n = 5 it gives 4.
            counts.*box.count = n - 1;
            break;
        }
    }
    return counts;
}

// Null when there are no editor windows, no active frame, or the active document is of another
// kind.
TranslatorAssistantDoc* SentencePropertiesWindow::ActiveDocument() {
    EditorWindows* windows = GetEditorWindows();
    MDIChildWnd* frame = windows != nullptr ? windows->GetActiveFrame() : nullptr;
    return frame != nullptr ? dynamic_cast<TranslatorAssistantDoc*>(frame->GetActiveDocument())
                            : nullptr;
}

void SentencePropertiesWindow::EnableControls() {
    const bool selected = fLastCounts.total > 0;
    for (const Box& box : kBoxes) {
        fBoxes.at(box.id)->setEnabled(box.settable && selected);
    }
    // The total is copied from the baseline by ReadBoxes, so only a box whose share differs can
    // turn the buttons on.
    const bool changed = ActiveDocument() != nullptr && !SameShares(ReadBoxes(), fLastCounts);
    fApplyButton->setEnabled(changed);
    fRefreshButton->setEnabled(changed);
}

void SentencePropertiesWindow::OnApply() {
    TranslatorAssistantDoc* document = ActiveDocument();
    if (document == nullptr) {
        // The buttons are refreshed on clicks and new counts, not when the active document goes
        // away, so the check is made again here.
        throw std::runtime_error("???");
    }
    document->SetSelectedSentenceFlags(ReadBoxes());
    // fLastCounts isn't set here: the boxes agree with it again once Update brings the new counts.
    EnableControls();
}

void SentencePropertiesWindow::OnRefresh() {
    ShowCounts(fLastCounts);
}
