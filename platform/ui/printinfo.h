#pragma once
// What the class library's print loop tells a view's printing hooks about
// the job: the printer, whether it is a preview or a print without the
// dialog, the page being printed and the pages asked for, whether more
// pages follow, the view's own data for the job and the texts that
// describe pages.

#include "platform/win/wintypes.h"

#include <QRect>
#include <QString>

#include <any>

class QPrinter;

struct PrintInfo {
    // Pages are counted from 1; a last page of 0xFFFF means "until the view
    // says there are no more".
    static constexpr UINT kUnknownMaxPage = 0xFFFF;

    QPrinter* printer = nullptr;
    bool preview = false;
    // Printed without the print dialog, with the printer as it is set up.
    bool direct = false;
    // The hooks clear it when the document has no more pages.
    bool continuePrinting = true;
    UINT curPage = 1;
    UINT minPage = 1;
    UINT maxPage = kUnknownMaxPage;
    // The pages chosen in the print dialog; 0 when all.
    UINT fromPage = 0;
    UINT toPage = 0;
    // The page's printable area in device units, set before each page.
    QRect rectDraw;
    // The view's own, from its OnBeginPrinting to its OnEndPrinting.
    std::any userData;
    // "<one page>\n<two pages>\n": texts with %u for the page numbers
    // that the preview shows.
    QString pageDesc = QStringLiteral("Page %u\nPages %u-%u\n");
};
