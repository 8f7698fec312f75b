/*
 * Makes a document type known to the desktop by writing small text files and, where needed,
 * rebuilding the MIME database. The ProgID is reduced once to a plain file name, and the package
 * file, the .desktop entry and the MIME type are all named from it. Each text goes through
 * writeFile, which reports whether anything changed, and only that result or a missing database
 * entry starts the update tool. The entry is written before it is named as default application, so
 * mimeapps.list refers to a file already in place.
 */
#include "framework/desktopassociation.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTextStream>

namespace {

QString xmlEscaped(const QString& text) {
    return text.toHtmlEscaped();
}

// An argument of a .desktop file's Exec key: quoted, with the characters
// the quoting reserves escaped; then, as the key is a string, every
// backslash doubled; a literal percent sign is "%%" (not a field code).
QString execArgument(const QString& path) {
    // Two passes, because the quoting and the string value are separate layers. A backslash
    // becomes two in the first pass and four in the second; a dollar sign gains one backslash,
    // which the second pass doubles.
    QString quoted = QStringLiteral("\"");
    for (QChar c : path) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    quoted += u'"';
    QString value;
    for (QChar c : quoted) {
        if (c == u'\\')
            value += u'\\';
        else if (c == u'%')
            value += u'%';
        value += c;
    }
    return value;
}

// Control characters would end a .desktop line early.
QString singleLine(QString text) {
    for (QChar& c : text)
        if (c.unicode() < 0x20)
            c = u' ';
    return text;
}

// Writes the file unless it holds the contents already (a program that
// registers at every start then costs nothing); whether it was written.
bool writeFile(const QString& path, const QString& contents) {
    // Compared and written as bytes, so the length check below counts UTF-8 bytes, not characters.
    const QByteArray bytes = contents.toUtf8();
    QFile file(path);
    if (file.open(QIODevice::ReadOnly) && file.readAll() == bytes)
        return false;
    // The file may still be open for reading here, and an open QFile refuses a second open.
    file.close();
    QDir().mkpath(QFileInfo(path).path());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(bytes) == bytes.size();
}

// Keeps letters, digits, dots, dashes and underscores; anything else becomes an underscore, so
// "A/B 1" gives "A_B_1" and no ProgID can add a folder to the path.
QString fileNameOf(const std::string& progId) {
    QString name = QString::fromStdString(progId);
    for (QChar& c : name)
        if (!c.isLetterOrNumber() && c != u'.' && c != u'-' && c != u'_')
            c = u'_';
    return name;
}

// Edits the list in place, so the user's other sections and entries survive. A missing file starts
// as an empty list.
void setDefaultApplication(const QString& mimeType, const QString& desktopFile) {
    QString path = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                   QStringLiteral("/mimeapps.list");
    QStringList lines;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        lines = QString::fromUtf8(file.readAll()).split(u'\n');
        file.close();
    }
    // Splitting text that ends in a newline leaves an empty last item; without this, a section or
    // entry added at the end would follow a blank line.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    const QString section = QStringLiteral("[Default Applications]");
    qsizetype start = lines.indexOf(section);
    if (start < 0) {
        lines << section;
        start = lines.size() - 1;
    }
    // The section runs to the next line that opens with a bracket, or to the end of the file.
    qsizetype end = start + 1;
    while (end < lines.size() && !lines[end].startsWith(u'['))
        ++end;
    QString entry = mimeType + u'=' + desktopFile;
    for (qsizetype i = start + 1; i < end; ++i) {
        // The equals sign belongs to the comparison: without it "application/x-a" would also match
        // the line of "application/x-ab".
        if (lines[i].startsWith(mimeType + u'=')) {
            lines[i] = entry;
            writeFile(path, lines.join(u'\n') + u'\n');
            return;
        }
    }
    lines.insert(end, entry);
    writeFile(path, lines.join(u'\n') + u'\n');
}

} // namespace

std::string DocumentMimeType(const std::string& progId) {
    std::string type = "application/x-";
    // Underscores turn to dashes too, including those fileNameOf put in, so "My App.1" gives
    // "application/x-my-app-1".
    for (char c : fileNameOf(progId).toLower().toStdString())
        type += c == '.' || c == '_' ? '-' : c;
    return type;
}

void WriteDesktopAssociation(const std::string& progId, const std::string& displayName,
                             const std::string& extension, const std::string& programPath,
                             bool makeDefault) {
    QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        return;
    QString name = fileNameOf(progId);
    QString mimeType = QString::fromStdString(DocumentMimeType(progId));
    QString display = QString::fromLocal8Bit(displayName.c_str());
    QString glob = u'*' + QString::fromLocal8Bit(extension.c_str());

    QString mimeRoot = data + QStringLiteral("/mime");
    // The three-text form of arg fills all places in one step, so a "%1" inside a display name
    // stays as it is.
    const bool packageChanged = writeFile(
        mimeRoot + QStringLiteral("/packages/") + name + QStringLiteral(".xml"),
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<mime-info "
                       "xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                       "  <mime-type type=\"%1\">\n"
                       "    <comment>%2</comment>\n"
                       "    <glob pattern=\"%3\"/>\n"
                       "  </mime-type>\n"
                       "</mime-info>\n")
            .arg(mimeType, xmlEscaped(display), xmlEscaped(glob)));
    // The entry's file name is also the value written to mimeapps.list, so the two must stay the
    // same.
    QString desktopFile = name + QStringLiteral(".desktop");
    writeFile(data + QStringLiteral("/applications/") + desktopFile,
              QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2 %f\n"
                             "MimeType=%3;\nNoDisplay=true\n")
                  .arg(singleLine(display),
                       execArgument(QString::fromLocal8Bit(programPath.c_str())), mimeType));
    if (makeDefault)
        setDefaultApplication(mimeType, desktopFile);
    // The desktop reads MIME types from its database; without the tool the
    // package file still waits there for the next update.
    const bool known = QFile::exists(mimeRoot + u'/' + mimeType + QStringLiteral(".xml"));
    // A database without the type is updated even when the package is unchanged, which makes up
    // for an earlier run that had no tool.
    if ((packageChanged || !known) &&
        !QStandardPaths::findExecutable(QStringLiteral("update-mime-database")).isEmpty())
        QProcess::execute(QStringLiteral("update-mime-database"), {mimeRoot});
}
