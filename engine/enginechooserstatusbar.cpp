#include "engine/enginechooserstatusbar.h"

#include "engine/enginechooserbutton.h"
#include "framework/commandprompttext.h"
#include "platform/ui/commands.h"
#include "platform/ui/dialogcontrols.h"
#include "platform/ui/qtext.h"
#include "platform/ui/resources.h"

#include <QAction>
#include <QHelpEvent>
#include <QLabel>
#include <QMainWindow>
#include <QToolTip>

namespace {

constexpr int kStatusBarId = 59393;
constexpr int kChooserButtonId = 813;
constexpr int kDefaultChooserWidth = 20;
constexpr QSize kButtonSize{28, 16};
constexpr UINT kIdleMessage = 57345;
// Room a pane keeps around its text.
constexpr int kPaneMargin = 8;

} // namespace

EngineChooserStatusBar::EngineChooserStatusBar(int chooserPaneWidth)
    : chooserPaneWidth_(chooserPaneWidth) {}

EngineChooserStatusBar::~EngineChooserStatusBar() = default;

bool EngineChooserStatusBar::Create(QMainWindow* parent, const std::vector<UINT>& indicators,
                                    EngineChooser_::Owner* owner) {
    if (!parent || indicators.empty())
        return false;
    SetDlgCtrlID(this, kStatusBarId);
    parent->setStatusBar(this);
    message_ = new QLabel(QStringFromAnsi(PromptLineOf(GetPromptText(kIdleMessage))), this);
    addWidget(message_, 1);
    panes_.push_back(message_);
    items_.push_back(nullptr);
    for (size_t i = 1; i < indicators.size(); ++i) {
        const UINT id = indicators[i];
        auto* pane = new QLabel(QStringFromAnsi(LoadStringResource(id)), this);
        pane->setFrameShape(QFrame::Panel);
        pane->setFrameShadow(QFrame::Sunken);
        SetDlgCtrlID(pane, int(id));
        addPermanentWidget(pane);
        // A pane whose command nobody updates is disabled and blank.
        auto* item = new QAction(pane->text(), this);
        SetCommandId(item, id);
        QObject::connect(item, &QAction::changed, pane, [pane, item] {
            pane->setText(item->isEnabled() ? item->text() : QString());
        });
        panes_.push_back(pane);
        items_.push_back(item);
    }
    chooserPane_ = int(indicators.size()) - 1;
    if (chooserPane_ > 0) {
        auto* pane = static_cast<QLabel*>(panes_.back());
        pane->setText(QString());
        pane->setFrameShape(QFrame::NoFrame);
        pane->setFixedWidth(0);
    }
    ShowEngineChooser(owner, false);
    return true;
}

int EngineChooserStatusBar::chooserWidth() const {
    return chooserPaneWidth_ >= 0 ? chooserPaneWidth_ : kDefaultChooserWidth;
}

void EngineChooserStatusBar::ShowEngineChooser(EngineChooser_::Owner* owner, bool force) {
    QWidget* pane = GetPane(chooserPane_);
    if (!pane || chooserPane_ == 0)
        return;
    bool made = false;
    if (owner && !button_) {
        button_ = CreateChooserButton();
        button_->setParent(pane);
        SetDlgCtrlID(button_, kChooserButtonId);
        button_->installEventFilter(this);
        button_->show();
        made = true;
    }
    // The pane keeps the button's width whenever there is an owner, also
    // when one comes back after none.
    pane->setFixedWidth(owner ? chooserWidth() : 0);
    if (button_) {
        // Asked at every command refresh: the button is placed and drawn
        // again only when it changes.
        const bool changed = made || force || button_->GetOwner() != owner ||
                             button_->isVisibleTo(pane) != (owner != nullptr);
        button_->setVisible(owner != nullptr);
        if (changed)
            PositionChooserButton();
        if (force || button_->GetOwner() != owner)
            button_->SetOwner(owner, force);
    }
}

EngineChooserButton* EngineChooserStatusBar::CreateChooserButton() {
    return new EngineChooserButton_SupportEngineOptions;
}

void EngineChooserStatusBar::PositionChooserButton() {
    if (!button_)
        return;
    button_->setGeometry(QRect(QPoint(0, 0), kButtonSize));
    button_->update();
}

void EngineChooserStatusBar::StatusBarPaneFitText(int pane, const QString& text, int width) {
    QWidget* widget = GetPane(pane);
    if (!widget)
        return;
    const int textWidth = widget->fontMetrics().horizontalAdvance(text) + kPaneMargin;
    widget->setFixedWidth(std::max(width, textWidth));
}

QWidget* EngineChooserStatusBar::GetPane(int index) const {
    return index >= 0 && size_t(index) < panes_.size() ? panes_[size_t(index)] : nullptr;
}

QString EngineChooserStatusBar::GetPaneText(int index) const {
    auto* label = qobject_cast<QLabel*>(GetPane(index));
    return label ? label->text() : QString();
}

int EngineChooserStatusBar::GetPaneWidth(int index) const {
    QWidget* pane = GetPane(index);
    return pane ? pane->width() : 0;
}

QAction* EngineChooserStatusBar::GetPaneItem(int index) const {
    return index >= 0 && size_t(index) < items_.size() ? items_[size_t(index)] : nullptr;
}

std::string EngineChooserStatusBar::GetPromptText(UINT id) {
    return GetCommandPromptText(id);
}

bool EngineChooserStatusBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == button_ && event->type() == QEvent::ToolTip) {
        const QString tip =
            QStringFromAnsi(TooltipLineOf(GetPromptText(UINT(GetDlgCtrlID(button_)))));
        auto* help = static_cast<QHelpEvent*>(event);
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, button_);
        return true;
    }
    return QStatusBar::eventFilter(watched, event);
}

void EngineChooserStatusBar::resizeEvent(QResizeEvent* event) {
    QStatusBar::resizeEvent(event);
    PositionChooserButton();
}
