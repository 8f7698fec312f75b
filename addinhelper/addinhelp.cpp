/*
 * Checks a requested name as text, resolves it on disk, then judges the resolved file, so a link
 * counts as its target and the first failed check ends with nullopt.
 */
#include "addinhelper/addinhelp.h"

#include <QDir>
#include <QFileInfo>

#include <array>

namespace {

// Files the desktop would run rather than show.
constexpr std::array<const char*, 14> kProgramSuffixes{"desktop", "exe", "com",      "bat", "cmd",
                                                       "pif",     "scr", "sh",       "run", "jar",
                                                       "py",      "pl",  "appimage", "msi"};

// Outside Windows, Qt takes a backslash as an ordinary file name character, so "guide\Manual.pdf"
// must become "guide/Manual.pdf" before any path work.
QString withSlashes(const std::u16string& text) {
    return QString::fromStdU16String(text).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

} // namespace

std::optional<QString> ResolveAddinHelpFile(const std::u16string& addinFolder,
                                            const std::u16string& helpFile) {
    const QString folderPath = withSlashes(addinFolder);
    const QString name = withSlashes(helpFile);
    if (folderPath.isEmpty() || name.isEmpty() || name.startsWith(QLatin1Char('/')) ||
        name.contains(QLatin1Char(':')) || name.contains(QChar(0)))
        return std::nullopt;
    const QString folder = QFileInfo(folderPath).canonicalFilePath();
    const QFileInfo file(QDir(folderPath).filePath(name));
    const QString path = file.canonicalFilePath();
    // canonicalFilePath is empty for a missing file. The added slash keeps a sibling folder out:
    // "/x/Addins2/a.txt" starts with "/x/Addins" but not with "/x/Addins/".
    if (folder.isEmpty() || path.isEmpty() || !path.startsWith(folder + QLatin1Char('/')))
        return std::nullopt;
    const QFileInfo resolved(path);
    if (!resolved.isFile() || resolved.isExecutable())
        return std::nullopt;
    // Lower case makes "SETUP.SH" match "sh".
    const QString suffix = resolved.suffix().toLower();
    for (const char* program : kProgramSuffixes)
        if (suffix == QLatin1String(program))
            return std::nullopt;
    return path;
}
