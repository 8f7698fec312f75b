/*
 * Shows a print preview window whose pages are drawn by the same view that prints them. Qt's
 * preview widget asks for pages through paintRequested, and the view draws them with PrintPages.
 * Toolbar buttons send their ids through OnCmdMsg to the handlers set up in the constructor, and
 * UpdateControls asks the matching update handlers for each button's state and text. The page mode
 * and zoom state kept here decide what those handlers answer. Open must follow construction, as it
 * builds the toolbar and shows the window.
 */
#include "platform/ui/printpreviewview.h"

#include "platform/ui/dialogcontrols.h"
#include "platform/ui/resources.h"
#include "platform/ui/templatedialog.h"
#include "platform/ui/viewprinting.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The order is that of the buttons on the bar and must match ToolBarTexts, as both are read with
// the same index.
constexpr std::array<UINT, 7> kToolBarIds = {
    PrintPreviewView::ID_PREVIEW_PRINT,  PrintPreviewView::ID_PREVIEW_NEXT,
    PrintPreviewView::ID_PREVIEW_PREV,   PrintPreviewView::ID_PREVIEW_NUMPAGE,
    PrintPreviewView::ID_PREVIEW_ZOOMIN, PrintPreviewView::ID_PREVIEW_ZOOMOUT,
    PrintPreviewView::ID_PREVIEW_CLOSE};

// Enlargements of the zoom states above whole pages.
constexpr qreal kZoomFactors[] = {1.0, 2.0};

// The page numbers in the description's "%u"s, one after another.
QString FormatPages(QString text, std::initializer_list<int> pages) {
    // Each round replaces the first "%u" still left: "Pages %u-%u" with 4 and 5 becomes "Pages
    // 4-%u", then "Pages 4-5". Surplus numbers are dropped, and surplus placeholders stay in the
    // text.
    for (int page : pages) {
        const qsizetype at = text.indexOf(QLatin1String("%u"));
        if (at < 0) {
            break;
        }
        text.replace(at, 2, QString::number(page));
    }
    return text;
}

} // namespace

void PrintPreviewView::RegisterToolBar(const std::string& name, const ToolBarTexts& texts) {
    // The texts are captured by value because the template is built later, when the caller's texts
    // may be gone.
    RegisterDialogTemplate(name, {QString(), [texts](QWidget& bar) {
                                      auto* row = new QHBoxLayout(&bar);
                                      row->setContentsMargins(4, 4, 4, 4);
                                      for (size_t i = 0; i < kToolBarIds.size(); ++i) {
                                          auto* button = MakeControl<QPushButton>(
                                              &bar, int(kToolBarIds[i]), texts[i]);
                                          // Keeps Enter from pressing a toolbar button that merely
                                          // has the focus.
                                          button->setAutoDefault(false);
                                          row->addWidget(button);
                                      }
                                      row->addStretch();
                                  }});
}

PrintPreviewView::ToolBarTexts PrintPreviewView::EnglishToolBarTexts() {
    return {QStringLiteral("&Print..."), QStringLiteral("&Next Page"), QStringLiteral("Pre&v Page"),
            QStringLiteral("&Two Page"), QStringLiteral("Zoom &In"),   QStringLiteral("Zoom &Out"),
            QStringLiteral("&Close")};
}

PrintPreviewView::PrintPreviewView(std::unique_ptr<PrintingView> view, PrintInfo info,
                                   QWidget* owner, std::function<void()> print)
    : QWidget(owner, Qt::Window), fView(std::move(view)), fInfo(std::move(info)),
      fPrint(std::move(print)), fToolBar(new QWidget(this)), fStatus(new QLabel(this)) {
    fRouter = std::make_unique<CommandRouter>(this, this);
    // The window deletes itself when closed, so it must be created with new and not be used after
    // that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    // Has to come before the preview widget is made, since that takes the printer from fInfo.
    if (fInfo.printer == nullptr) {
        fInfo.printer = &AppPrinter();
    }
    fInfo.preview = true;
    fPreview = new QPrintPreviewWidget(fInfo.printer, this);
    fPreview->fitInView();
    QObject::connect(fPreview, &QPrintPreviewWidget::paintRequested, this,
                     [this](QPrinter* printer) {
                         // Each drawing works on a fresh copy, so changes the view's hooks make to
                         // the job, such as clearing continuePrinting, do not carry over to the
                         // next redraw.
                         PrintInfo job = fInfo;
                         job.printer = printer;
                         QPainter dc(printer);
                         // Hair lines stay visible on pages drawn small.
                         dc.setRenderHint(QPainter::Antialiasing);
                         PrintPages(*fView, dc, job, nullptr);
                     });
    // The page count can change when the preview is redrawn, so the buttons and the status text
    // are brought up to date then.
    QObject::connect(fPreview, &QPrintPreviewWidget::previewChanged, this,
                     [this] { UpdateControls(); });
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(fToolBar);
    column->addWidget(fPreview, 1);
    column->addWidget(fStatus);
    fStatus->setContentsMargins(6, 2, 6, 2);

    CommandMap& commands = Commands();
    commands.OnCommand(ID_PREVIEW_CLOSE, [this] { OnPreviewClose(); });
    commands.OnCommand(ID_PREVIEW_NUMPAGE, [this] { OnNumPageChange(); });
    commands.OnCommand(ID_PREVIEW_NEXT, [this] { StepPages(1); });
    commands.OnCommand(ID_PREVIEW_PREV, [this] { StepPages(-1); });
    commands.OnCommand(ID_PREVIEW_PRINT, [this] { OnPreviewPrint(); });
    commands.OnCommand(ID_PREVIEW_ZOOMIN, [this] { Zoom(1); });
    commands.OnCommand(ID_PREVIEW_ZOOMOUT, [this] { Zoom(-1); });
    commands.OnUpdate(ID_PREVIEW_NUMPAGE, [this](CmdUI& ui) { OnUpdateNumPageChange(ui); });
    commands.OnUpdate(ID_PREVIEW_NEXT, [this](CmdUI& ui) {
        // Enabled only if a page follows those on show. With two pages shown and 5 in all, page 2
        // gives 2 + 2 = 4 and enables it; page 4 gives 6 and disables it.
        ui.Enable(GetCurrentPage() + ShownPageCount() <= GetPageCount());
    });
    commands.OnUpdate(ID_PREVIEW_PREV, [this](CmdUI& ui) { ui.Enable(GetCurrentPage() > 1); });
    commands.OnUpdate(ID_PREVIEW_ZOOMIN, [this](CmdUI& ui) { ui.Enable(fZoomState < 2); });
    commands.OnUpdate(ID_PREVIEW_ZOOMOUT, [this](CmdUI& ui) { ui.Enable(fZoomState > 0); });
}

// The preview widget is a child and is destroyed after this class's own members, so a signal from
// it at that point would reach a view that no longer exists.
PrintPreviewView::~PrintPreviewView() {
    // The pages are not drawn again while the window goes.
    QObject::disconnect(fPreview, nullptr, this, nullptr);
}

void PrintPreviewView::Open(const std::string& toolBarTemplate, int accelerators) {
    auto send = [this](int id) { OnCmdMsg(UINT(id), CommandCode::Execute, nullptr); };
    // If the named template cannot be built, the default toolbar is used. English texts are
    // registered for it only when nothing is registered under that id, so a program's own default
    // is kept.
    if (!BuildFromTemplate(*fToolBar, toolBarTemplate, send)) {
        const std::string fallback = std::to_string(kDefaultToolBar);
        if (FindDialogTemplate(fallback) == nullptr) {
            RegisterToolBar(fallback, EnglishToolBarTexts());
        }
        BuildFromTemplate(*fToolBar, fallback, send);
    }
    LoadAccelerators(*this, accelerators);
    if (QWidget* owner = parentWidget()) {
        // Takes the owner's size but at least 640 by 480 in each direction: 500 by 900 becomes 640
        // by 900.
        resize(owner->window()->size().expandedTo(QSize(640, 480)));
    }
    show();
    fPreview->updatePreview();
    // Comes last because it needs the buttons built above.
    UpdateControls();
}

int PrintPreviewView::GetPageCount() const {
    return fPreview->pageCount();
}

// In two-page mode this is the left page of the pair: if the widget reports 5, the answer is 4.
// Page 1 stays 1.
int PrintPreviewView::GetCurrentPage() const {
    const int page = fPreview->currentPage();
    // Two pages show side by side from an even page on; the first alone.
    return fTwoPage && page > 1 && page % 2 == 1 ? page - 1 : page;
}

// Counts places rather than pages: on a last even page it still says 2, which is why
// GetPageDescription also checks the page count.
int PrintPreviewView::ShownPageCount() const {
    return fTwoPage && GetCurrentPage() > 1 ? 2 : 1;
}

QString PrintPreviewView::GetPageDescription() const {
    // The first line describes one page and the second a pair. If the second is missing, a pair is
    // described with the first line and its left page only.
    const QStringList lines = fInfo.pageDesc.split(QLatin1Char('\n'));
    const int first = GetCurrentPage();
    if (ShownPageCount() == 2 && first + 1 <= GetPageCount() && lines.size() > 1) {
        return FormatPages(lines[1], {first, first + 1});
    }
    return FormatPages(lines.value(0), {first});
}

QWidget* PrintPreviewView::GetToolBarButton(UINT id) const {
    return GetDlgItem(fToolBar, int(id));
}

void PrintPreviewView::UpdateControls() {
    for (UINT id : kToolBarIds) {
        // A toolbar template may leave buttons out; those ids are skipped.
        auto* button = qobject_cast<QAbstractButton*>(GetToolBarButton(id));
        if (button == nullptr) {
            continue;
        }
        CmdUI ui(id);
        OnCmdMsg(id, CommandCode::Update, &ui);
        // Enabled state and text are optional: what the update handler does not set stays as it is
        // on the button.
        if (ui.enabled()) {
            button->setEnabled(*ui.enabled());
        }
        if (ui.text()) {
            button->setText(*ui.text());
        }
    }
    fStatus->setText(GetPageDescription());
}

void PrintPreviewView::OnUpdateNumPageChange(CmdUI& ui) {
    // The text names the mode a press will switch to, not the present one. Switching is possible
    // only with whole pages in view and more than one page.
    ui.SetText(fTwoPage ? QStringLiteral("&One Page") : QStringLiteral("&Two Page"));
    ui.Enable(fZoomState == 0 && GetPageCount() > 1);
}

void PrintPreviewView::closeEvent(QCloseEvent* event) {
    // With WA_DeleteOnClose the window is deleted only later, so the preview is cut off here
    // already to keep it from drawing in between.
    QObject::disconnect(fPreview, nullptr, this, nullptr);
    QWidget::closeEvent(event);
}

void PrintPreviewView::OnPreviewClose() {
    close();
}

void PrintPreviewView::OnNumPageChange() {
    // Read before fTwoPage flips, because GetCurrentPage depends on it. The page is set again
    // afterwards so that the reader keeps his place: from the pair 4-5 the single view shows 4.
    const int page = GetCurrentPage();
    fTwoPage = !fTwoPage;
    fPreview->setViewMode(fTwoPage ? QPrintPreviewWidget::FacingPagesView
                                   : QPrintPreviewWidget::SinglePageView);
    fPreview->fitInView();
    fPreview->setCurrentPage(page);
    UpdateControls();
}

void PrintPreviewView::StepPages(int direction) {
    // A pair is stepped over as a whole: from 4 to 6 or back to 2. From page 1 the step leads to
    // 3, which GetCurrentPage reports as 2, the left page of that pair.
    const int page = GetCurrentPage() + direction * (fTwoPage ? 2 : 1);
    // std::clamp needs an upper bound no lower than the lower one, hence at least 1 even when
    // there are no pages.
    fPreview->setCurrentPage(std::clamp(page, 1, std::max(1, GetPageCount())));
    UpdateControls();
}

void PrintPreviewView::OnPreviewPrint() {
    // A copy is taken because closing leads to the deletion of this window and of fPrint with it.
    std::function<void()> print = fPrint;
    close();
    // The print dialog comes once the preview has gone.
    if (print) {
        // The timer hangs on the application and not on this window, so the call still comes after
        // the window is deleted.
        QTimer::singleShot(0, qApp, print);
    }
}

void PrintPreviewView::Zoom(int step) {
    // State 0 fits whole pages, 1 is factor 1.0 and 2 is factor 2.0. The clamp keeps the index
    // fZoomState - 1 inside the table; zooming in at state 2 changes nothing.
    fZoomState = std::clamp(fZoomState + step, 0, 2);
    if (fZoomState == 0) {
        fPreview->fitInView();
    } else {
        fPreview->setZoomMode(QPrintPreviewWidget::CustomZoom);
        fPreview->setZoomFactor(kZoomFactors[fZoomState - 1]);
    }
    UpdateControls();
}
