#pragma once
// A button drawn from bitmaps (normal, selected, focused, disabled) that
// shows its own tool tip when hovered, without a registration of its own
// with a tool-tip control. Until its normal bitmap is loaded it paints
// nothing, leaving its parent's background.

#include <QAbstractButton>
#include <QPixmap>
#include <QSize>

#include <string>

class ToolTipAwareBitmapButton : public QAbstractButton {
public:
    // The tool tip: 8-bit text in the ANSI code page.
    explicit ToolTipAwareBitmapButton(std::string toolTipText, QWidget* parent = nullptr);

    // A null picture leaves that state to the normal one.
    void LoadBitmaps(const QPixmap& normal, const QPixmap& selected = {},
                     const QPixmap& focused = {}, const QPixmap& disabled = {});
    bool HasBitmaps() const { return !normal_.isNull(); }

    // The normal bitmap's size as first asked once it is loaded; 0 by 0
    // before.
    virtual QSize GetBitmapSize();
    virtual void SetToolTipText(const std::string& text);
    const std::string& GetToolTipText() const { return toolTipText_; }

    QSize sizeHint() const override;

protected:
    // The picture of the button's state.
    virtual void DrawItem(QPainter& painter);

    void paintEvent(QPaintEvent* event) override;

private:
    std::string toolTipText_;
    QPixmap normal_;
    QPixmap selected_;
    QPixmap focused_;
    QPixmap disabled_;
    int width_ = -1;
    int height_ = -1;
};
