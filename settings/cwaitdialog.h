#pragma once
// The small dialog inside which the add-in page takes one Word version's
// add-in out (template 101: no title, "アドインを解除しています..."): it
// shows, does the removal half a second later, and ends.

#include "platform/ui/templatedialog.h"

#include <functional>

class CWaitDialog : public TemplateDialog {
public:
    static constexpr int kTemplateId = 101;
    // Modes: 21 Word 2003, 11 Word 2002, 1 Word 2000.
    static constexpr int kWord2003Mode = 21;
    static constexpr int kWord2002Mode = 11;
    static constexpr int kWord2000Mode = 1;

    // `remove` does the removal of the mode's version.
    CWaitDialog(std::function<void(int mode)> remove, int mode, QWidget* parent = nullptr);

    static void RegisterTemplates();

protected:
    bool OnInitDialog() override;
    // Neither Escape nor the close box stop a removal.
    void OnCancel() override {}

private:
    std::function<void(int mode)> remove_;
    int mode_;
};
