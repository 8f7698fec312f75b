/*
 * Reads or empties the error window for tests, first turning the event loop so that a drain posted
 * by another thread is handled; with no window yet, asking for it makes one.
 */
#include "framework/errorloggingtesting.h"

#include "framework/errorloggingwindow.h"
#include "platform/ui/dialogcontrols.h"

#include <QCoreApplication>
#include <QListWidget>

std::vector<std::string> ErrorLines() {
    QCoreApplication::processEvents();
    auto* list =
        static_cast<QListWidget*>(GetDlgItem(GetErrorLoggingWindow(), ErrorLoggingWindow::kListId));
    std::vector<std::string> lines;
    for (int i = 0; i < list->count(); ++i)
        lines.push_back(list->item(i)->text().toStdString());
    return lines;
}

void ClearErrorLines() {
    QCoreApplication::processEvents();
    GetErrorLoggingWindow()->Clear();
}
