/*
 * Rows get the window's full width, and at least 1 when it is empty.
 */
#include "platform/led/wordwrappedtextimager.h"

#include <algorithm>

void WordWrappedTextImager::GetLayoutMargins(const RowReference& row, int* lhs, int* rhs) {
    (void)row;
    *lhs = 0;
    *rhs = std::max(1, GetWindowRect().width());
}
