/*
 * Writes a program path as a quoted command line and splits such a line back into program and
 * arguments, undoing the same escapes.
 */
#include "platform/com/localservercommand.h"

#include <QProcess>

std::u16string LocalServerCommand(const std::u16string& programPath) {
    std::u16string command = u"\"";
    for (char16_t c : programPath) {
        if (c == u'"' || c == u'\\')
            command += u'\\';
        command += c;
    }
    return command + u'"';
}

bool ParseLocalServerCommand(const std::u16string& command, QString& program,
                             QStringList& arguments) {
    program.clear();
    arguments.clear();
    if (command.empty() || command.front() != u'"') {
        program = QString::fromStdU16String(command);
        return !command.empty();
    }
    size_t at = 1;
    for (; at < command.size() && command[at] != u'"'; ++at) {
        // Both C:\\dir and C:\dir read as C:\dir, because a backslash before an ordinary character
        // is kept.
        if (command[at] == u'\\' && at + 1 < command.size() &&
            (command[at + 1] == u'"' || command[at + 1] == u'\\'))
            ++at;
        program += QChar(command[at]);
    }
    // Either the closing quote never came or nothing stood between the quotes.
    if (at >= command.size() || program.isEmpty())
        return false;
    QString rest = QString::fromStdU16String(command.substr(at + 1));
    // Text joined to the closing quote, as in "a"b, is refused.
    if (!rest.isEmpty() && !rest.front().isSpace())
        return false;
    arguments = QProcess::splitCommand(rest);
    return true;
}
