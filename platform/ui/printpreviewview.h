#pragma once
// The class library's print preview: the view's pages, drawn by its
// printing hooks, in a window of its own above the application (which waits
// while it is open), with the preview's tool bar (print, next and previous
// page, one or two pages, zoom in and out, close) and a status line that
// tells which pages show. The tool bar is a dialog template whose buttons
// carry the command ids below; its buttons are enabled and named by the
// update handlers, which subclasses may replace.

#include "platform/ui/commands.h"
#include "platform/ui/printinfo.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <string>

class PrintingView;
class QLabel;
class QPrintPreviewWidget;

class PrintPreviewView : public QWidget, public CommandTarget {
public:
    static constexpr UINT ID_PREVIEW_CLOSE = 58112;
    static constexpr UINT ID_PREVIEW_NUMPAGE = 58113;
    static constexpr UINT ID_PREVIEW_NEXT = 58114;
    static constexpr UINT ID_PREVIEW_PREV = 58115;
    static constexpr UINT ID_PREVIEW_PRINT = 58116;
    static constexpr UINT ID_PREVIEW_ZOOMIN = 58117;
    static constexpr UINT ID_PREVIEW_ZOOMOUT = 58118;
    // The platform's own tool bar, with English texts.
    static constexpr int kDefaultToolBar = 30723;

    // The texts of the tool bar's buttons, in the order of the ids above
    // from Print (Close last; the one-or-two-pages button shows its
    // two-pages text first).
    using ToolBarTexts = std::array<QString, 7>;
    // Registers a tool bar template under `name`.
    static void RegisterToolBar(const std::string& name, const ToolBarTexts& texts);
    // The texts of the platform's own tool bar.
    static ToolBarTexts EnglishToolBarTexts();

    // `view` draws the pages; the window belongs to `owner` (the view's
    // window) and goes with it. `print` is run after the Print button
    // closed the preview.
    PrintPreviewView(std::unique_ptr<PrintingView> view, PrintInfo info, QWidget* owner,
                     std::function<void()> print);
    ~PrintPreviewView() override;

    // Builds the tool bar from the named template (the platform's own when
    // there is no such template), shows the window and draws the pages.
    void Open(const std::string& toolBarTemplate, int accelerators);

    int GetPageCount() const;
    // The first page that shows.
    int GetCurrentPage() const;
    bool IsTwoPage() const { return fTwoPage; }
    // The pages that show, as the status line tells them.
    QString GetPageDescription() const;
    QPrintPreviewWidget* GetPreviewWidget() const { return fPreview; }
    // The tool bar's button with that id.
    QWidget* GetToolBarButton(UINT id) const;

    // Runs the update handlers on the tool bar and renews the status line.
    void UpdateControls();

protected:
    virtual void OnUpdateNumPageChange(CmdUI& ui);
    void closeEvent(QCloseEvent* event) override;

private:
    void OnPreviewClose();
    void OnNumPageChange();
    void StepPages(int direction);
    void OnPreviewPrint();
    void Zoom(int step);
    int ShownPageCount() const;

    std::unique_ptr<CommandRouter> fRouter;
    std::unique_ptr<PrintingView> fView;
    PrintInfo fInfo;
    std::function<void()> fPrint;
    QWidget* fToolBar;
    QPrintPreviewWidget* fPreview;
    QLabel* fStatus;
    bool fTwoPage = false;
    // 0 shows whole pages; 1 and 2 enlarge them.
    int fZoomState = 0;
};
