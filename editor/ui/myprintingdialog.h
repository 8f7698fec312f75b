#pragma once
// The dialog shown while a document prints: the document's title, the
// printer, where the job goes (its port, or the file it is printed to) and
// the page being printed, in the UI language; Cancel stops the job before
// its next page.

#include "platform/ui/templatedialog.h"

#include <QString>

class MyPrintingDialog : public TemplateDialog {
public:
    static constexpr int kTemplateId = 113;
    static constexpr int IDC_DOCUMENT = 201;
    static constexpr int IDC_PRINTER = 202;
    static constexpr int IDC_PORT = 203;
    static constexpr int IDC_PAGE = 204;

    explicit MyPrintingDialog(QWidget* parent);

    // Shows the dialog without waiting, centred over `over` (the screen
    // when null) and kept above it, captioned with the application's name.
    void Create(const QString& title, const QString& printer, const QString& portLine,
                QWidget* over = nullptr);
    void SetPage(unsigned page);
    bool IsAborted() const { return fAborted; }

    // "on <port>", or "to <file>" when the job is printed to a file.
    static QString PortLine(const QString& port, const QString& outputFile);

protected:
    void OnCancel() override { fAborted = true; }

private:
    static void RegisterTemplates();
    bool fAborted = false;
};
