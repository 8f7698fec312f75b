/*
 * Places the boxes in a grid of three columns, where the first is the indent and the third takes
 * the spare width: a plain box spans all three, an indented one starts in the second and spans
 * two.
 */
#include "quickwindow/optionpagelayout.h"

#include "platform/ui/dialogcontrols.h"

#include <QCheckBox>
#include <QGridLayout>

namespace {

constexpr int kIndent = 18;

} // namespace

QGridLayout* LayOutCheckBoxes(QWidget& page, const std::vector<OptionRow>& rows) {
    auto* grid = new QGridLayout(&page);
    grid->setColumnMinimumWidth(0, kIndent);
    grid->setColumnStretch(2, 1);
    int row = 0;
    for (const OptionRow& option : rows) {
        auto* box = MakeControl<QCheckBox>(&page, option.id, option.caption);
        if (option.indented)
            grid->addWidget(box, row++, 1, 1, 2);
        else
            grid->addWidget(box, row++, 0, 1, 3);
    }
    return grid;
}
