#include "quickwindow/snhilightstylemarker.h"

#include <QApplication>
#include <QPalette>

IncrementalTextFont WordHighlightFontSpec() {
    IncrementalTextFont style;
    style.underline = true;
    style.textColor = QColor(255, 0, 0);
    return style;
}

IncrementalTextFont SentenceHighlightFontSpec() {
    IncrementalTextFont style;
    style.underline = true;
    const QColor windowText = QApplication::palette().color(QPalette::Text);
    const bool black = windowText.red() == 0 && windowText.green() == 0 && windowText.blue() == 0;
    style.textColor = black ? QColor(0, 0, 255) : QColor(0, 0, 0);
    return style;
}
