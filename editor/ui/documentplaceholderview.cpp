/*
 * Draws the document's title at the top left of a plain pane and hands right-clicks to the main
 * frame. An update from the document merely asks for a repaint, so OnDraw reads the title afresh
 * each time.
 */
#include "editor/ui/documentplaceholderview.h"

#include "editor/ui/mainframe.h"
#include "framework/unicodemenu.h"
#include "platform/ui/document.h"
#include "platform/ui/qtext.h"

#include <QContextMenuEvent>
#include <QPainter>

DocumentPlaceholderView::DocumentPlaceholderView() {
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

void DocumentPlaceholderView::OnUpdate(View*, LPARAM, QObject*) {
    update();
}

void DocumentPlaceholderView::OnDraw(QPainter& painter) {
    Document* document = GetDocument();
    if (!document)
        return;
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignLeft | Qt::AlignTop,
                     QStringFromAnsi(document->GetTitle()));
}

void DocumentPlaceholderView::contextMenuEvent(QContextMenuEvent* event) {
    // The menu is placed in screen coordinates; without a main frame none opens.
    if (MainFrame* frame = MainFrame::Get())
        frame->ShowContextMenu(event->globalPos().x(), event->globalPos().y());
}
