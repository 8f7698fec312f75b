/*
 * Computes the pop-up's position and the text pane's size from plain numbers, without touching a
 * window.
 */
#include "typing/popupplacement.h"

#include <algorithm>

namespace {

constexpr int kCaretLine = 18;
constexpr int kMargin = 50;

} // namespace

std::optional<QPoint> PopupPosition(const CaretPlace& caret, QSize frame, QPoint paneOffset,
                                    const QRect& workArea) {
    if (caret.source == CaretPlace::None)
        return std::nullopt;
    const int below = caret.point.y() + (caret.height > 0 ? caret.height : kCaretLine);
    int x = std::max(0, caret.point.x() - paneOffset.x());
    int y = below;
    if (workArea.isValid()) {
        // QRect::right() is left + width - 1, hence the + 1. The left bound is applied last, so a
        // frame wider than the work area starts at its left edge.
        x = std::max(workArea.left(), std::min(x, workArea.right() + 1 - frame.width()));
        if (y + frame.height() > workArea.bottom() + 1)
            y = caret.point.y() - frame.height();
        y = std::max(workArea.top(), y);
    }
    return QPoint(x, y);
}

QSize TextBoxSize(const std::vector<int>& lineWidths, int lineHeight) {
    int rows = 0;
    // Rounds up: width 401 takes 2 rows, and an empty line still takes 1.
    for (int width : lineWidths)
        rows += std::max(1, (width + kWrapWidth - 1) / kWrapWidth);
    int width = kWrapWidth;
    // One row means exactly one entry, so front() is never called on an empty vector.
    if (rows == 1)
        width = std::clamp(lineWidths.front() + kMargin, kMinTextWidth, kWrapWidth);
    const int height = std::clamp(std::max(rows, 1) * lineHeight, kMinTextHeight, kMaxTextHeight);
    return {width, height};
}
