#pragma once
// Where the typing window pops up and how large it grows: the rules for the
// window that the typing serves (the target), the place under another
// application's caret, and the size the typed text needs.

#include "platform/desktop/desktop.h"

#include <QPoint>
#include <QRect>

#include <optional>
#include <string>
#include <vector>

// The window's top left for a caret: the pane's left edge at the caret,
// the window's top just below the caret's line (18 pixels below its top
// when its height is unknown); never left of 0. Inside the work area: a
// window that would reach below it goes above the caret's line instead.
// `paneOffset` is the pane's top left inside the window's frame. Nothing
// when there is no caret and no pointer: the window stays where it is.
std::optional<QPoint> PopupPosition(const CaretPlace& caret, QSize frame, QPoint paneOffset,
                                    const QRect& workArea);

// The pane's size for text: lines wrap at 400 pixels; text of one row is
// as wide as it is plus 50 (at least 40), more rows take 400. The height is
// that of all rows, 16 to 640. `lineWidths` are the pixel widths of the
// text's lines (one entry for an empty text).
QSize TextBoxSize(const std::vector<int>& lineWidths, int lineHeight);

inline constexpr int kWrapWidth = 400;
inline constexpr int kMaxTextHeight = 640;
inline constexpr int kMinTextWidth = 40;
inline constexpr int kMinTextHeight = 16;
