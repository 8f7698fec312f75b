/*
 * Checks the verb and the file, then has Qt's desktop services open it as a local URL.
 */
#include "platform/ui/shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include <strings.h>

INT_PTR ShellExecuteA(HWND, LPCSTR verb, LPCSTR file, LPCSTR, LPCSTR, int) {
    if (!file || (verb && *verb && strcasecmp(verb, "open") != 0))
        return SE_ERR_NOASSOC;
    QString path = QString::fromLocal8Bit(file);
    if (!QFileInfo::exists(path))
        return SE_ERR_FNF;
    // 42 merely has to be above 32, the range that means success.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path)) ? 42 : SE_ERR_NOASSOC;
}
