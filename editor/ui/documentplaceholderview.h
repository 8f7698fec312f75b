#pragma once
// A document window's view until the side-by-side view exists: it shows the
// document's title and offers the text panes' right-click menu.

#include "platform/ui/view.h"

class DocumentPlaceholderView : public View {
public:
    DocumentPlaceholderView();

    void OnUpdate(View* sender, LPARAM hint, QObject* hintObject) override;
    void OnDraw(QPainter& painter) override;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
};
