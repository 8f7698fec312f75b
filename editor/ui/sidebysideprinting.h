#pragma once
// How the side-by-side layout prints: two columns, the source on the left
// and the translation on the right, sentence by sentence, separated by grey
// lines, under an optional header with the document's title and the page
// number. While printing one logical unit is one screen pixel, so that the
// columns look as on the screen at the printer's resolution. Pages are
// found as they are asked for: each page starts with the first sentence the
// page before could not hold, and a sentence too tall for any page gets a
// page of its own.

#include "platform/ui/viewprinting.h"
#include "platform/win/wintypes.h"

#include <QString>

#include <cstdint>
#include <vector>

class TADocView_SideBySide;

class SideBySidePrinting : public PrintingView {
public:
    // The first sentence of each page found so far, and the sentence the
    // next page starts with; the job's user data.
    struct PageStarts {
        std::vector<int32_t> starts{0};
        int32_t next = 0;
        int32_t current = 0;
    };

    explicit SideBySidePrinting(TADocView_SideBySide& layout);

    bool OnPreparePrinting(PrintInfo& info) override;
    void OnBeginPrinting(QPainter& dc, PrintInfo& info) override;
    void OnPrepareDC(QPainter& dc, PrintInfo& info) override;
    void OnPrint(QPainter& dc, PrintInfo& info) override;
    void OnEndPrinting(QPainter& dc, PrintInfo& info) override;

    // The page without its half-inch margins and, when headers print,
    // without the header.
    RECT ComputePrintBody(QPainter& dc, const RECT& page);
    // The header's height; drawn only with `draw`.
    int PrintPageHeader(QPainter& dc, int left, int right, const PrintInfo* info,
                        const QString& text, bool draw);
    // The height a sentence and its translation take from `top`, 0 when
    // they do not fit above `bottom` (unless forced) or there is no such
    // sentence; drawn only with `draw`.
    int PrintSentencePair(int32_t index, int top, int left, int bottom, int right, QPainter& dc,
                          bool force, bool draw);

    // The document's title, as the header shows it.
    QString DocumentTitle() const;

private:
    // The page's rectangle in logical units.
    static RECT PageRect(const QPainter& dc, const PrintInfo& info);
    static bool PrintsHeader();

    TADocView_SideBySide& fLayout;
};
