/*
 * Sets up a save dialog that starts with the workspace extension as default suffix and sets it
 * again when the first name filter is picked.
 */
#include "editor/ui/filedialog_savewithextension.h"

#include "editor/ui/filedialog_setcodepage.h"

namespace {

constexpr const char* kWorkspaceExtension = "twk";

} // namespace

FileDialog_SaveWithExtension::FileDialog_SaveWithExtension(QWidget* parent) : FileDialog(parent) {
    setOption(QFileDialog::HideNameFilterDetails);
    setAcceptMode(QFileDialog::AcceptSave);
    // Needed at once, since filterSelected comes only when a filter is picked.
    setDefaultSuffix(QString::fromLatin1(kWorkspaceExtension));
    GiveFileDialogButtonIds(*this);
    QObject::connect(this, &QFileDialog::filterSelected, this, [this](const QString& filter) {
        OnTypeChange(int(nameFilters().indexOf(filter)));
    });
}

void FileDialog_SaveWithExtension::OnTypeChange(int index) {
    if (index == 0)
        setDefaultSuffix(QString::fromLatin1(kWorkspaceExtension));
}
