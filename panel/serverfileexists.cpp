/*
 * Follows the registry from a ProgID to its class id, from there to the registered server, and
 * checks that the server's file is on disk. The caller's path is written only on success.
 */
#include "panel/serverfileexists.h"

#include "platform/com/classesroot.h"
#include "platform/com/classregistration.h"
#include "platform/com/guid.h"
#include "platform/com/localservercommand.h"

#include <QFileInfo>

namespace {

std::optional<QString> serverFile(const CLSID& clsid) {
    // A LocalServer32 entry decides alone: if its command cannot be parsed, InprocServer32 is not
    // tried.
    if (auto command = ClassesRoot::ReadDefault(ClassKeyName(clsid) + u"\\LocalServer32")) {
        QString program;
        QStringList arguments;
        if (!ParseLocalServerCommand(*command, program, arguments))
            return std::nullopt;
        return program;
    }
    if (auto library = ClassesRoot::ReadDefault(ClassKeyName(clsid) + u"\\InprocServer32")) {
        QString file = QString::fromStdU16String(*library).trimmed();
        // Without the size check a lone quote would count as both the opening and the closing one.
        if (file.size() >= 2 && file.startsWith(u'"') && file.endsWith(u'"'))
            file = file.mid(1, file.size() - 2);
        return file;
    }
    return std::nullopt;
}

} // namespace

bool ServerFileExists(const std::u16string& progId, std::u16string& path) {
    // A backslash would make the name reach into a deeper key.
    if (progId.empty() || progId.find(u'\\') != std::u16string::npos)
        return false;
    const auto clsidText = ClassesRoot::ReadDefault(progId + u"\\CLSID");
    CLSID clsid{};
    // Only a class id names a key under CLSID.
    if (!clsidText || !GuidFromString(*clsidText, &clsid))
        return false;
    const std::optional<QString> file = serverFile(clsid);
    if (!file || file->isEmpty() || !QFileInfo(*file).isFile())
        return false;
    path = file->toStdU16String();
    return true;
}
