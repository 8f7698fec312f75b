#pragma once
// The list of the word processors the add-in page supports (template 223,
// "対応アプリケーション一覧"): per application whether it was found and
// whether its add-in is registered.

#include "platform/ui/templatedialog.h"

#include <string>
#include <vector>

class ApplicationListDialog : public TemplateDialog {
public:
    static constexpr int kTemplateId = 223;
    static constexpr int IDC_APPLICATIONS = 1301;

    struct Row {
        // UTF-8.
        std::string name;
        // The add-in status bits of the application.
        int status;
    };

    explicit ApplicationListDialog(std::vector<Row> rows, QWidget* parent = nullptr);

    static void RegisterTemplates();

protected:
    bool OnInitDialog() override;

private:
    std::vector<Row> rows_;
};
