#pragma once
// The editor's print and preview commands for a view's printing hooks: the
// class library's print job with the editor's own progress dialog and
// messages in the UI language, and its preview window.

#include <QString>

#include <functional>
#include <memory>

class MyLocalizedPreviewView;
class PrintingView;
class QWidget;

// Prints the pages the user chooses in the print dialog (none with
// `direct`: the application's printer as it is set up), showing the
// progress dialog over `owner`'s window, which waits meanwhile. The number
// of pages printed; 0 when cancelled or when the job could not start (said
// in a message).
unsigned RunPrintJob(PrintingView& view, QWidget* owner, bool direct, const QString& title);

// Opens the preview of the view's pages over `owner`; `print` runs when
// its Print button is pressed. Null, after a message, when it cannot open.
MyLocalizedPreviewView* RunPrintPreview(std::unique_ptr<PrintingView> view, QWidget* owner,
                                        std::function<void()> print);
