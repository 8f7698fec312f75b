#pragma once
// Printing as the class library's views do it: a view supplies hooks (the
// print dialog, the start and end of a job, the set-up of each page and the
// drawing of it) and the loop runs them page after page, on a printer or a
// preview. The application keeps one printer set-up that every job starts
// from and that Print Setup changes.

#include "platform/ui/printinfo.h"

class QPainter;
class QPrinter;
class QWidget;

class PrintingView {
public:
    virtual ~PrintingView() = default;

    // Shows the print dialog unless the job is direct or a preview; false
    // when the user cancels. The base does just that (DoPreparePrinting).
    virtual bool OnPreparePrinting(PrintInfo& info);
    virtual void OnBeginPrinting(QPainter& dc, PrintInfo& info);
    // Before each page: the mapping of the page and whether it exists
    // (info.continuePrinting).
    virtual void OnPrepareDC(QPainter& dc, PrintInfo& info);
    virtual void OnPrint(QPainter& dc, PrintInfo& info) = 0;
    virtual void OnEndPrinting(QPainter& dc, PrintInfo& info);

    // The dialog part of OnPreparePrinting, parented to `parent`.
    static bool DoPreparePrinting(PrintInfo& info, QWidget* parent);
};

// Told of each page before it is printed; a job the user cancelled stops
// before its next page.
class PrintProgress {
public:
    virtual ~PrintProgress() = default;
    virtual void PageStarting(UINT page) = 0;
    virtual bool Aborted() = 0;
};

// The printer set-up of the application, kept between jobs. It lives as
// long as the process, since Qt's printers must not outlive the application
// object's use of them and nothing releases it earlier.
QPrinter& AppPrinter();

// Print Setup: the page set-up dialog on the application's printer; false
// when cancelled.
bool OnFilePrintSetup(QWidget* parent);

// The page loop on a painter that is active on info.printer: begin, each
// page from the first asked for while the view has one, end. The number of
// pages printed.
UINT PrintPages(PrintingView& view, QPainter& dc, PrintInfo& info, PrintProgress* progress);
