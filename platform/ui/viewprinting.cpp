/*
 * Runs a print job through a view's hooks. DoPreparePrinting settles the printer and the page
 * range in PrintInfo, and PrintPages reads that range, calling OnPrepareDC and OnPrint for each
 * page between OnBeginPrinting and OnEndPrinting. PrintInfo carries the state the steps share.
 */
#include "platform/ui/viewprinting.h"

#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>

bool PrintingView::OnPreparePrinting(PrintInfo& info) {
    return DoPreparePrinting(info, nullptr);
}

void PrintingView::OnBeginPrinting(QPainter& dc, PrintInfo& info) {
    (void)dc;
    (void)info;
}

void PrintingView::OnPrepareDC(QPainter& dc, PrintInfo& info) {
    (void)dc;
    // Without a known page count a view prints one page unless it says more.
    if (info.maxPage == PrintInfo::kUnknownMaxPage) {
        // Page 1 goes on; at page 2 this turns false and PrintPages leaves its loop before
        // drawing.
        info.continuePrinting = info.curPage == 1;
    }
}

void PrintingView::OnEndPrinting(QPainter& dc, PrintInfo& info) {
    (void)dc;
    (void)info;
}

bool PrintingView::DoPreparePrinting(PrintInfo& info, QWidget* parent) {
    if (info.printer == nullptr) {
        info.printer = &AppPrinter();
    }
    if (!info.direct && !info.preview) {
        QPrintDialog dialog(info.printer, parent);
        dialog.setMinMax(int(info.minPage), int(std::min<UINT>(info.maxPage, 0xFFFF)));
        dialog.setOption(QAbstractPrintDialog::PrintPageRange);
        if (dialog.exec() != QDialog::Accepted) {
            return false;
        }
    }
    // A preview shows every page.
    const bool range = !info.preview && info.printer->printRange() == QPrinter::PageRange;
    // Zero stands for no limit: PrintPages then starts at minPage and stops at maxPage.
    info.fromPage = range ? UINT(std::max(0, info.printer->fromPage())) : 0;
    info.toPage = range ? UINT(std::max(0, info.printer->toPage())) : 0;
    return true;
}

QPrinter& AppPrinter() {
    static QPrinter* printer = new QPrinter(QPrinter::HighResolution);
    return *printer;
}

bool OnFilePrintSetup(QWidget* parent) {
    QPageSetupDialog dialog(&AppPrinter(), parent);
    return dialog.exec() == QDialog::Accepted;
}

UINT PrintPages(PrintingView& view, QPainter& dc, PrintInfo& info, PrintProgress* progress) {
    view.OnBeginPrinting(dc, info);
    // The request is clipped to what the view has: with pages 1 to 10 and a request for 3 to 20,
    // pages 3 to 10 are printed.
    const UINT first = std::max(info.minPage, info.fromPage);
    const UINT last = info.toPage != 0 ? std::min(info.maxPage, info.toPage) : info.maxPage;
    UINT printed = 0;
    for (info.curPage = first; info.curPage <= last; ++info.curPage) {
        // Saved for each page, so that a mapping set in OnPrepareDC does not carry over to the
        // next; each way out of the loop body restores it.
        dc.save();
        view.OnPrepareDC(dc, info);
        if (!info.continuePrinting) {
            dc.restore();
            break;
        }
        if (progress != nullptr) {
            progress->PageStarting(info.curPage);
            if (progress->Aborted()) {
                dc.restore();
                break;
            }
        }
        // The painter starts on a page of its own, so a new one is needed only between pages.
        // Asking after the checks above avoids a blank last sheet when the job stops.
        if (printed > 0) {
            info.printer->newPage();
        }
        info.rectDraw = QRect(0, 0, dc.device()->width(), dc.device()->height());
        view.OnPrint(dc, info);
        dc.restore();
        ++printed;
    }
    view.OnEndPrinting(dc, info);
    return printed;
}
