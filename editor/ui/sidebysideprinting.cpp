/*
 * Prints sentence pairs in two columns and finds the page breaks by measuring with the same
 * routine that later draws. The job's PageStarts travels in info.userData: OnBeginPrinting creates
 * it, OnPrepareDC extends it up to the page asked for and sets the current start, OnPrint reads
 * that start, and OnEndPrinting drops it. OnPrepareDC must therefore run before OnPrint for each
 * page. It also scales the painter, and all positions after that are in screen pixels. Measuring
 * and drawing must advance by the same steps, or sentences would be lost or repeated between
 * pages.
 */
#include "editor/ui/sidebysideprinting.h"

#include "editor/document/sentencedatabase.h"
#include "editor/document/translatorassistantdoc.h"
#include "editor/document/translatorassistantpreffile.h"
#include "editor/ui/tadocview_sidebyside.h"
#include "editor/ui/tadocviewcontroller.h"
#include "framework/uilanguage.h"
#include "platform/led/trivialimager.h"
#include "platform/ui/qtext.h"
#include "platform/win/gdifonts.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

const QColor kGrey(128, 128, 128);
// Space below each sentence pair, and between pairs for the grey line.
constexpr int kPairBottom = 7;
constexpr int kPairGap = 4;
// The columns keep this far from the middle.
constexpr int kColumnGap = 10;

int ScreenDpiX() {
    return GetScreenDeviceCaps(LOGPIXELSX);
}
int ScreenDpiY() {
    return GetScreenDeviceCaps(LOGPIXELSY);
}

// A Windows rectangle as Qt's.
QRect FromEdges(int left, int top, int right, int bottom) {
    // Windows edges exclude right and bottom, so their differences are the width and height QRect
    // takes. Edges that cross give an empty size, not a negative one.
    return QRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

// The desktop's font at twice its height; sizes in logical units.
LOGFONTA HeaderLogFont() {
    LOGFONTA font{};
    if (!GetStockFontA(DEFAULT_GUI_FONT, font)) {
        // Without a stock font the height is 12 pixels, doubled below to 24. A negative height
        // means character height without the internal leading.
        font.lfHeight = -12;
    }
    font.lfHeight *= 2;
    font.lfWidth = 0;
    return font;
}

QFont PixelFont(const LOGFONTA& logFont) {
    QFont font(FaceNameFromLogFont(logFont.lfFaceName));
    // The sign of the Windows height is dropped, so -24 gives 24 pixels; at least 1, since Qt
    // refuses a pixel size of 0. A weight of 0 means no preference and becomes normal.
    font.setPixelSize(std::max<LONG>(1, std::abs(logFont.lfHeight)));
    font.setWeight(logFont.lfWeight > 0 ? QFont::Weight(logFont.lfWeight) : QFont::Normal);
    font.setItalic(logFont.lfItalic != 0);
    return font;
}

} // namespace

SideBySidePrinting::SideBySidePrinting(TADocView_SideBySide& layout) : fLayout(layout) {}

QString SideBySidePrinting::DocumentTitle() const {
    TADocViewController* controller = fLayout.GetController();
    TranslatorAssistantDoc* document = controller != nullptr ? controller->GetDocument() : nullptr;
    return document != nullptr ? QStringFromAnsi(document->GetTitle()) : QString();
}

bool SideBySidePrinting::PrintsHeader() {
    bool header = true;
    TranslatorAssistantPrefFile().GetBool("PrintHeaderWhenPrinting", header);
    return header;
}

bool SideBySidePrinting::OnPreparePrinting(PrintInfo& info) {
    if (!DoPreparePrinting(info, &fLayout)) {
        return false;
    }
    // The first line is for a single page, the second for a range.
    info.pageDesc = GetUILanguage() == kUILanguageJapanese
                        ? QString::fromUtf8("%u ページ\n%u-%u ページ\n")
                        : QStringLiteral("Page %u\nPages %u-%u\n");
    return true;
}

void SideBySidePrinting::OnBeginPrinting(QPainter& dc, PrintInfo& info) {
    (void)dc;
    // A new PageStarts already knows page 1, which starts with sentence 0.
    info.userData = PageStarts{};
}

void SideBySidePrinting::OnEndPrinting(QPainter& dc, PrintInfo& info) {
    (void)dc;
    info.userData.reset();
}

RECT SideBySidePrinting::PageRect(const QPainter& dc, const PrintInfo& info) {
    const QPaintDevice* device = dc.device();
    const QRect area =
        info.rectDraw.isValid() ? info.rectDraw : QRect(0, 0, device->width(), device->height());
    // The inverse of the scale OnPrepareDC sets: on a 600 dpi printer with a 96 dpi screen, device
    // x 4800 becomes 768. The product is taken in 64 bits so that it can't overflow.
    auto logicalX = [&](int x) { return int(int64_t(x) * ScreenDpiX() / device->logicalDpiX()); };
    auto logicalY = [&](int y) { return int(int64_t(y) * ScreenDpiY() / device->logicalDpiY()); };
    // left + width is used because QRect::right() is one less than the edge.
    return {logicalX(area.left()), logicalY(area.top()), logicalX(area.left() + area.width()),
            logicalY(area.top() + area.height())};
}

RECT SideBySidePrinting::ComputePrintBody(QPainter& dc, const RECT& page) {
    const int f = ScreenDpiY() / 2;
    const int g = ScreenDpiX() / 2;
    RECT body = page;
    // With 48-unit margins a page from 0 to 1000 ends its body at 952. A page of 90 has no room
    // for two margins, so the body ends at 48, level with the top margin and not above it.
    body.bottom = page.bottom - 2 * f - page.top <= 0 ? page.top + f : page.bottom - f;
    body.right = page.right - 2 * g - page.left <= 0 ? page.left + g : page.right - g;
    // Only the height is wanted here, so nothing is drawn and the null info is never read for a
    // page number.
    const int header =
        PrintsHeader() ? PrintPageHeader(dc, page.left, body.right, nullptr, DocumentTitle(), false)
                       : 0;
    body.top = page.top + f + header;
    body.left = page.left + g;
    return body;
}

int SideBySidePrinting::PrintPageHeader(QPainter& dc, int left, int right, const PrintInfo* info,
                                        const QString& text, bool draw) {
    const LOGFONTA logFont = HeaderLogFont();
    // The rule lies a tenth of an inch below the text's height; the 2 added to the result keeps
    // the body clear of it.
    const int y = GetFontTextMetricHeight(logFont) + ScreenDpiY() / 10;
    if (draw) {
        const QFont font = PixelFont(logFont);
        const QFontMetrics metrics(font);
        const QString page = QStringLiteral("Page %1").arg(info != nullptr ? info->curPage : 0);
        dc.save();
        dc.setFont(font);
        dc.setPen(Qt::black);
        // drawText takes the baseline, so the ascent puts the top of the text at 0.
        dc.drawText(QPoint(left, metrics.ascent()), text);
        dc.drawText(QPoint(right - metrics.horizontalAdvance(page) - 5, metrics.ascent()), page);
        dc.drawLine(left, y, right, y);
        dc.restore();
    }
    return y + 2;
}

int SideBySidePrinting::PrintSentencePair(int32_t index, int top, int left, int bottom, int right,
                                          QPainter& dc, bool force, bool draw) {
    TADocViewController* controller = fLayout.GetController();
    if (controller == nullptr) {
        return 0;
    }
    SentenceDatabase& database = controller->GetSentenceDatabase();
    if (index < 0 || index >= database.GetSentenceCount()) {
        return 0;
    }
    const SentenceInfo& sentence = database.GetSentence(index);
    // With left 0 and right 600 the source ends at 290 and the translation starts at 310.
    const int srcRight = left + (right - left) / 2 - kColumnGap;
    const int trgLeft = srcRight + 2 * kColumnGap;
    // Laid out in screen metrics: logical units are screen pixels, and the
    // painter takes them to the printer's resolution.
    TrivialWordWrappedImager source(
        nullptr, sentence.GetSrcText(), FromEdges(left, top, srcRight, bottom),
        TextFontFromLogFont(controller->GetSrcFont(), Qt::black), Qt::white);
    TrivialWordWrappedImager translation(
        nullptr, sentence.GetTrgText(), FromEdges(trgLeft, top, right, bottom),
        TextFontFromLogFont(controller->GetTrgFont(), Qt::black), Qt::white);
    const int srcBottom = top + source.GetTextSize().height();
    const int trgBottom = top + translation.GetTextSize().height();
    const int most = std::max(srcBottom, trgBottom);
    // The taller of the two texts decides. The space below the pair isn't counted, so a pair
    // ending exactly at the bottom still fits. Callers take 0 as the end of the page.
    if (most > bottom && !force) {
        return 0;
    }
    if (draw) {
        // Each rectangle takes its text's measured height, which for a forced pair may go past the
        // bottom.
        source.SetWindowRect(FromEdges(left, top, srcRight, srcBottom));
        translation.SetWindowRect(FromEdges(trgLeft, top, right, trgBottom));
        source.DrawText(dc);
        translation.DrawText(dc);
    }
    // From top 100, with the source ending at 140 and the translation at 160, the pair takes 67.
    return most + kPairBottom - top;
}

void SideBySidePrinting::OnPrepareDC(QPainter& dc, PrintInfo& info) {
    const QPaintDevice* device = dc.device();
    // At 600 dpi against a 96 dpi screen this scales by 6.25. It is done even without page data,
    // since the drawing relies on it.
    dc.scale(qreal(device->logicalDpiX()) / ScreenDpiX(),
             qreal(device->logicalDpiY()) / ScreenDpiY());
    auto* pages = std::any_cast<PageStarts>(&info.userData);
    if (pages == nullptr) {
        return;
    }
    TADocViewController* controller = fLayout.GetController();
    const int32_t count =
        controller != nullptr ? controller->GetSentenceDatabase().GetSentenceCount() : 0;
    info.continuePrinting = true;
    const RECT body = ComputePrintBody(dc, PageRect(dc, info));
    // Works out each unknown page up to the one asked for: asking for page 3 first finds pages 2
    // and 3. Page 1 is known from the start, so the loop is skipped for it, even in a document
    // without sentences.
    while (pages->starts.size() < info.curPage && info.continuePrinting) {
        const int32_t first = pages->next;
        int32_t i = first;
        int y = body.top;
        while (y < body.bottom) {
            // The first pair is forced here just as in OnPrint, so both break the page at the same
            // sentence. Past the last sentence the result is 0, which ends the loop.
            const int h =
                PrintSentencePair(i, y, body.left, body.bottom, body.right, dc, i == first, false);
            if (h == 0) {
                break;
            }
            i += 1;
            y += h;
            if (i != count) {
                y += kPairGap;
            }
        }
        // A page without room still takes its first sentence, as printing
        // it does: the pages always come to an end.
        i = std::max(i, first + 1);
        // i is now the first sentence the page could not hold. With 5 sentences and 3 on page 1,
        // page 2 starts with sentence 3; when page 3 is asked for, i reaches 5 and printing ends,
        // with no start recorded.
        if (i >= count) {
            info.continuePrinting = false;
        } else {
            pages->starts.push_back(i);
            pages->next = i;
        }
    }
    // curPage counts from 1, and its entry exists only if the loop did not run out of sentences.
    if (info.continuePrinting) {
        pages->current = pages->starts[info.curPage - 1];
    }
}

void SideBySidePrinting::OnPrint(QPainter& dc, PrintInfo& info) {
    const auto* pages = std::any_cast<PageStarts>(&info.userData);
    TADocViewController* controller = fLayout.GetController();
    if (pages == nullptr || controller == nullptr) {
        return;
    }
    const int32_t count = controller->GetSentenceDatabase().GetSentenceCount();
    const RECT page = PageRect(dc, info);
    const RECT body = ComputePrintBody(dc, page);
    if (PrintsHeader()) {
        PrintPageHeader(dc, page.left, page.right, &info, DocumentTitle(), true);
    }
    dc.save();
    dc.setPen(QPen(kGrey, 1));
    // Falls in the middle of the gap between the columns: 300 for a body from 0 to 600.
    const int middle = (body.left + body.right) / 2;
    dc.drawLine(middle, body.top, middle, body.bottom);
    dc.restore();
    const int32_t first = pages->current;
    int y = body.top;
    for (int32_t i = first; i < count; ++i) {
        const int h =
            PrintSentencePair(i, y, body.left, body.bottom, body.right, dc, i == first, true);
        if (h == 0) {
            break;
        }
        y += h;
        if (i != count - 1) {
            // One unit high, on the last row of the space included in h. The gap follows it, and
            // the last sentence has neither, as in OnPrepareDC's measuring.
            dc.fillRect(FromEdges(body.left, y - 1, body.right, y), kGrey);
            y += kPairGap;
        }
        // The same limit as the measuring loop in OnPrepareDC, so that this page stops where the
        // next one starts.
        if (y >= body.bottom) {
            break;
        }
    }
}
