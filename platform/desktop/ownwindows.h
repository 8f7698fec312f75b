#pragma once
// Our own windows as the desktop treats them: kept above ordinary windows,
// or shown without ever taking the focus from the user's application.

class QWidget;

// Changes a shown window in place, without hiding it.
void SetWindowTopmost(QWidget& window, bool topmost);
// Before the window is first shown.
void SetWindowNoActivate(QWidget& window);
