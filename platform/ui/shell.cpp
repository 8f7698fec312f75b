#include "platform/ui/shell.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <cstring>
#include <strings.h>

INT_PTR ShellExecuteA(HWND, LPCSTR verb, LPCSTR file, LPCSTR, LPCSTR, int) {
    if (!file || (verb && *verb && strcasecmp(verb, "open") != 0))
        return SE_ERR_NOASSOC;
    QString path = QString::fromLocal8Bit(file);
    if (!QFileInfo::exists(path))
        return SE_ERR_FNF;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path)) ? 42 : SE_ERR_NOASSOC;
}

BOOL SHGetSpecialFolderPathA(HWND, LPSTR path, int folder, BOOL create) {
    if (!path || folder != CSIDL_PERSONAL)
        return FALSE;
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        return FALSE;
    if (!QFileInfo::exists(documents) && !(create && QDir().mkpath(documents)))
        return FALSE;
    QByteArray bytes = QFile::encodeName(documents);
    if (bytes.size() >= MAX_PATH)
        return FALSE;
    std::memcpy(path, bytes.constData(), size_t(bytes.size()) + 1);
    return TRUE;
}
