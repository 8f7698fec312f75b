/*
 * Measures how far a text advances in the window's current font, turning either kind of text into
 * a QString first.
 */
#include "framework/textwidth.h"

#include "platform/ui/qtext.h"

#include <QFontMetrics>
#include <QWidget>

int GetTextWidth(const QWidget* window, std::string_view text) {
    return QFontMetrics(window->font()).horizontalAdvance(QStringFromAnsi(text));
}

// The length is passed along because a view need not end in a null.
int GetTextWidth(const QWidget* window, std::u16string_view text) {
    return QFontMetrics(window->font())
        .horizontalAdvance(QString::fromUtf16(text.data(), qsizetype(text.size())));
}
