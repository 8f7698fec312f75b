/*
 * Shrinks a window rectangle to the work area and then shifts it inside, the x, y, width and
 * height form going through the RECT form.
 */
#include "framework/workarea.h"

#include "platform/ui/screen.h"

#include <algorithm>

void FitRectToWorkArea(RECT& rect) {
    RECT bounds;
    if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &bounds, 0))
        bounds = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    LONG width = std::min(rect.right - rect.left, bounds.right - bounds.left);
    LONG height = std::min(rect.bottom - rect.top, bounds.bottom - bounds.top);
    LONG left = std::max(rect.left, bounds.left);
    LONG top = std::max(rect.top, bounds.top);
    // The width is already cut to the bounds, so this cannot pass bounds.left: within 0 to 1000,
    // 900 to 1200 becomes 700 to 1000.
    if (left + width > bounds.right)
        left = bounds.right - width;
    if (top + height > bounds.bottom)
        top = bounds.bottom - height;
    rect = {left, top, left + width, top + height};
}

void FitWindowToWorkArea(LONG& x, LONG& y, LONG& width, LONG& height) {
    RECT rect{x, y, x + width, y + height};
    FitRectToWorkArea(rect);
    x = rect.left;
    y = rect.top;
    width = rect.right - rect.left;
    height = rect.bottom - rect.top;
}
