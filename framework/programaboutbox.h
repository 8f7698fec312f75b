#pragma once
// A program's About box: its icon, its name with the program's version, a
// line of notice where the program has one, and OK. Each program registers
// the box's template with BuildAboutBox under a name of its own.

#include "platform/ui/templatedialog.h"

#include <QString>

class ProgramAboutBox : public TemplateDialog {
public:
    static constexpr int IDC_PROGRAM_NAME = 1002;

    using TemplateDialog::TemplateDialog;

protected:
    // The name gets " (<version>)" when the program has a version.
    bool OnInitDialog() override;
};

// The box's controls: the icon resource `iconId`, `program` and, unless
// empty, `notice` under it.
void BuildAboutBox(QWidget& dialog, int iconId, const QString& program,
                   const QString& notice = QString());
