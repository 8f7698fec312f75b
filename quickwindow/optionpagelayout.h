#pragma once
// The check boxes of the quick window's option pages, one under the other,
// some indented under the box they depend on.

#include <QString>

#include <vector>

class QGridLayout;
class QWidget;

struct OptionRow {
    int id;
    QString caption;
    bool indented;
};

// Adds the boxes to a new grid of the page; the grid's next free row is
// the number of boxes.
QGridLayout* LayOutCheckBoxes(QWidget& page, const std::vector<OptionRow>& rows);
