#pragma once
// A multi-row imager whose rows break at the right margin, at word bounds
// where it can (by the line-breaking rules of each script, Japanese
// included) and anywhere where it must. The base margins wrap at the width
// of the window rectangle.

#include "platform/led/multirowtextimager.h"

class WordWrappedTextImager : public MultiRowTextImager {
protected:
    bool WrapsRows() const override { return true; }
    void GetLayoutMargins(const RowReference& row, int* lhs, int* rhs) override;
};
