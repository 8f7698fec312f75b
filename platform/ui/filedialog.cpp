/*
 * Keeps the folder of the last accepted choice for the whole process and starts the next dialog
 * there.
 */
#include "platform/ui/filedialog.h"

#include <QFileInfo>

namespace {

QString& lastFolder() {
    static QString folder;
    return folder;
}

} // namespace

FileDialog::FileDialog(QWidget* parent) : QFileDialog(parent) {
    setOption(QFileDialog::DontUseNativeDialog);
    // A folder removed since then is skipped, leaving Qt's own starting folder.
    if (!lastFolder().isEmpty() && QFileInfo(lastFolder()).isDir())
        setDirectory(lastFolder());
}

void FileDialog::done(int result) {
    if (result == QDialog::Accepted && !selectedFiles().isEmpty())
        lastFolder() = QFileInfo(selectedFiles().front()).absolutePath();
    QFileDialog::done(result);
}
