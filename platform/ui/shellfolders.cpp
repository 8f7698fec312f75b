/*
 * Finds the documents folder through Qt, creates it if asked, and copies its path out in the file
 * system's encoding.
 */
#include "platform/ui/shellfolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstring>

BOOL SHGetSpecialFolderPathA(HWND, LPSTR path, int folder, BOOL create) {
    if (!path || folder != CSIDL_PERSONAL)
        return FALSE;
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        return FALSE;
    if (!QFileInfo::exists(documents) && !(create && QDir().mkpath(documents)))
        return FALSE;
    QByteArray bytes = QFile::encodeName(documents);
    // The terminating zero needs a byte too: 259 bytes fit, 260 do not.
    if (bytes.size() >= MAX_PATH)
        return FALSE;
    std::memcpy(path, bytes.constData(), size_t(bytes.size()) + 1);
    return TRUE;
}
