#pragma once
// The quick translation icon: a tiny window in the shape of its picture
// (the picture's pixels that are not white), kept above other windows and
// never taking the focus, shown beside the resting pointer. Its clicks are
// the panel's to handle.

#include <QWidget>

#include <functional>

class QuickTranslationIcon : public QWidget {
public:
    static constexpr int kPictureId = 144;

    QuickTranslationIcon();

    // The picture of resource 144, white where the icon is see-through.
    static QImage Picture();

    std::function<void()> onLeftClick;
    std::function<void()> onRightClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};
