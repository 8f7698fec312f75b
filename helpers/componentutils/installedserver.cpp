/*
 * Follows a ProgID through its CLSID to the class's server keys and returns the first file named
 * there that exists, trying the program before the library.
 */
#include "helpers/componentutils/installedserver.h"

#include "platform/com/classesroot.h"
#include "platform/com/localservercommand.h"

#include <filesystem>

namespace {

// The file a server key's text names, when it exists.
std::optional<std::u16string> existingFile(const std::optional<std::u16string>& command) {
    QString program;
    QStringList arguments;
    if (!command || !ParseLocalServerCommand(*command, program, arguments))
        return std::nullopt;
    std::error_code error;
    // With an error code passed in, a path that cannot be examined counts as missing and throws
    // nothing.
    if (!std::filesystem::is_regular_file(std::filesystem::path(program.toStdString()), error))
        return std::nullopt;
    return program.toStdU16String();
}

} // namespace

std::optional<std::u16string> InstalledServerFile(const std::u16string& progId) {
    // An empty ProgID would turn the lookup below into one of a bare "\CLSID" key.
    if (progId.empty())
        return std::nullopt;
    const std::optional<std::u16string> clsid = ClassesRoot::ReadDefault(progId + u"\\CLSID");
    if (!clsid || clsid->empty())
        return std::nullopt;
    const std::u16string classKey = u"CLSID\\" + *clsid;
    for (const char16_t* server : {u"\\LocalServer32", u"\\InprocServer32"})
        if (std::optional<std::u16string> file =
                existingFile(ClassesRoot::ReadDefault(classKey + server)))
            return file;
    return std::nullopt;
}
