/*
 * Registers the builder for the About box under the text "100" and opens the box by that same
 * text, so both sides have to go through kTemplateId.
 */
#include "editor/ui/caboutdlg.h"

#include "editor/ui/editorcommandids.h"
#include "editor/ui/editornames.h"
#include "platform/ui/qtext.h"
#include "platform/ui/resources.h"

CAboutDlg::CAboutDlg(QWidget* parent) : ProgramAboutBox(std::to_string(kTemplateId), parent) {}

void CAboutDlg::RegisterTemplate() {
    // Read once and captured by value, so the title and the box keep the name as it was at
    // registration.
    const QString program = QStringFromAnsi(ProgramDisplayName());
    RegisterDialogTemplate(std::to_string(kTemplateId),
                           {QStringLiteral("About ") + program, [program](QWidget& dialog) {
                                BuildAboutBox(
                                    dialog, IDR_MAINFRAME, program,
                                    QStringLiteral("A bilingual editor for machine translation."));
                            }});
}
