#pragma once
// The engine chooser button: shows the current pair as its picture (or its
// initials, "E->J", where no picture exists) and offers the pairs in a popup
// menu when clicked with either button; a chosen pair becomes the owner's.

#include "engine/enginechooser_.h"

#include <QAbstractButton>

class QMenu;

class EngineChooserButton : public QAbstractButton, public EngineChooser_ {
public:
    explicit EngineChooserButton(QWidget* parent = nullptr);

    // The grouped menu, placed so that the current pair's item lies over
    // the button.
    virtual void ShowChooserMenu();
    // The button takes the height of the current pair's picture.
    virtual void FitToBitmap();
    void Redraw() override;

    // The picture shown now; null when the pair has none.
    QPixmap CurrentBitmap() const;

protected:
    // Runs the menu at the screen point; a chosen pair becomes current.
    void TrackChooserMenu(QMenu& menu, EngineChooser_& chooser, const QPoint& screenPoint);
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

// The status bar's button: a flat menu for fewer than five pairs, the
// grouped one otherwise, opened below the button; and the command that
// edits the current engine's options.
class EngineChooserButton_SupportEngineOptions : public EngineChooserButton {
public:
    static constexpr size_t kGroupedFrom = 5;

    using EngineChooserButton::EngineChooserButton;

    void ShowChooserMenu() override;
    // Command 101: the owner edits the options of the current pair's engine
    // and saves them when the user accepts.
    void OnEngineOptions();
};
