/*
 * Runs a print job to its end inside one call, or opens a preview window and returns at once. Both
 * paths fill a PrintInfo with the application's printer and let the view's OnPreparePrinting
 * accept or refuse it. When printing, PrintPages reports through DialogProgress, which handles
 * pending events so that the dialog stays alive. The dialog holds the cancelled state, which is
 * asked again after the pages to abort the job, remove its file and return 0.
 */
#include "editor/ui/printjob.h"

#include "editor/ui/editorcommandids.h"
#include "editor/ui/mylocalizedpreviewview.h"
#include "editor/ui/myprintingdialog.h"
#include "framework/uilanguage.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/qtext.h"
#include "platform/ui/viewprinting.h"

#include <QCoreApplication>
#include <QFile>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

constexpr UINT AFX_IDP_FAILED_TO_START_PRINT = 61702;
constexpr UINT AFX_IDP_COMMAND_FAILURE = 61705;

// Both texts must be UTF-8; a UI language other than Japanese gets the English one.
void ShowFailure(const char* english, const char* japanese, UINT id) {
    const bool inJapanese = GetUILanguage() == kUILanguageJapanese;
    AfxMessageBox(AnsiFromQString(QString::fromUtf8(inJapanese ? japanese : english)), MB_OK, id);
}

class DialogProgress : public PrintProgress {
public:
    explicit DialogProgress(MyPrintingDialog& dialog) : fDialog(dialog) {}
    void PageStarting(UINT page) override {
        fDialog.SetPage(page);
        // The job occupies the GUI thread, so without this the dialog could neither repaint nor
        // receive clicks between pages.
        QCoreApplication::processEvents();
    }
    bool Aborted() override {
        // Handled before the flag is read, so that a click already waiting counts in this answer.
        QCoreApplication::processEvents();
        return fDialog.IsAborted();
    }

private:
    MyPrintingDialog& fDialog;
};

// Keeps the user out of the windows while the job runs. Disabling takes the
// focus away; it goes back where it was, or the activation would move to
// whichever document window comes first.
class DisabledWhile {
public:
    // The focus widget is read before the body disables the window, which would clear it. A null
    // window makes the whole guard do nothing.
    explicit DisabledWhile(QWidget* window)
        : fWindow(window), fFocus(window != nullptr ? window->focusWidget() : nullptr) {
        if (fWindow != nullptr) {
            fWindow->setEnabled(false);
        }
    }
    ~DisabledWhile() {
        if (fWindow != nullptr) {
            fWindow->setEnabled(true);
        }
        if (fFocus != nullptr && fFocus->isVisible()) {
            fFocus->setFocus();
        }
    }
    DisabledWhile(const DisabledWhile&) = delete;
    DisabledWhile& operator=(const DisabledWhile&) = delete;

private:
    // Events handled during the job may delete either widget; a QPointer then turns null and the
    // destructor skips it.
    QPointer<QWidget> fWindow;
    QPointer<QWidget> fFocus;
};

} // namespace

unsigned RunPrintJob(PrintingView& view, QWidget* owner, bool direct, const QString& title) {
    PrintInfo info;
    info.direct = direct;
    info.printer = &AppPrinter();
    if (!view.OnPreparePrinting(info)) {
        return 0;
    }
    QPrinter& printer = *info.printer;
    printer.setDocName(title);
    QPainter dc;
    if (!dc.begin(&printer)) {
        ShowFailure("Could not start print job.", "印刷ジョブを開始できませんでした。",
                    AFX_IDP_FAILED_TO_START_PRINT);
        return 0;
    }
    QWidget* window = owner != nullptr ? owner->window() : nullptr;
    // Not the window's child: a disabled window disables its children.
    MyPrintingDialog dialog(nullptr);
    // Declared after the dialog, so destroyed before it: the window is enabled again on every way
    // out, exceptions included.
    DisabledWhile waiting(window);
    const QString printerName = printer.outputFormat() == QPrinter::PdfFormat
                                    ? QStringLiteral("PDF")
                                    : printer.printerName();
    const QString location = QPrinterInfo::printerInfo(printer.printerName()).location();
    dialog.Create(title, printerName,
                  MyPrintingDialog::PortLine(location.isEmpty() ? printerName : location,
                                             printer.outputFileName()),
                  window);
    DialogProgress progress(dialog);
    const unsigned printed = PrintPages(view, dc, info, &progress);
    // Must precede dc.end(), which would complete the job.
    if (dialog.IsAborted()) {
        printer.abort();
    }
    dc.end();
    // A cancelled job leaves no part of the document behind.
    if (dialog.IsAborted() && !printer.outputFileName().isEmpty()) {
        QFile::remove(printer.outputFileName());
    }
    dialog.close();
    // Cancelling after 3 printed pages still returns 0, not 3.
    return dialog.IsAborted() ? 0 : printed;
}

MyLocalizedPreviewView* RunPrintPreview(std::unique_ptr<PrintingView> view, QWidget* owner,
                                        std::function<void()> print) {
    PrintInfo info;
    info.printer = &AppPrinter();
    info.preview = true;
    // An invalid printer never reaches the hook. On failure the view is destroyed with the
    // unique_ptr.
    if (!info.printer->isValid() || !view->OnPreparePrinting(info)) {
        ShowFailure("Command failed.", "コマンドの実行に失敗しました。", AFX_IDP_COMMAND_FAILURE);
        return nullptr;
    }
    auto* preview =
        new MyLocalizedPreviewView(std::move(view), std::move(info), owner, std::move(print));
    preview->Open(MyLocalizedPreviewView::ToolBarTemplate(), IDR_PREVIEW_ACCELERATORS);
    return preview;
}
