/*
 * Classes each argument as a switch or a file name and hands it in order to the virtual
 * ParseParam, which records it in the CCommandLineInfo. The first file name wins and unknown
 * switches are ignored. Without a QCoreApplication the default argument list is empty.
 */
#include "platform/ui/commandlineinfo.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <filesystem>

namespace {

bool sameIgnoringCase(const std::string& a, const char* b) {
    return QString::fromStdString(a).compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

} // namespace

void CCommandLineInfo::ParseParam(const std::string& parameter, bool flag, bool) {
    if (flag) {
        if (sameIgnoringCase(parameter, "Embedding") || sameIgnoringCase(parameter, "Automation")) {
            m_bRunEmbedded = m_bRunEmbedded || sameIgnoringCase(parameter, "Embedding");
            m_bRunAutomated = m_bRunAutomated || sameIgnoringCase(parameter, "Automation");
            m_nShellCommand = FileNothing;
        }
        return;
    }
    if (m_strFileName.empty()) {
        m_strFileName = parameter;
        // Only the default changes to opening: after -Embedding the name is stored but the command
        // stays FileNothing.
        if (m_nShellCommand == FileNew)
            m_nShellCommand = FileOpen;
    }
}

std::vector<std::string> ProgramArguments() {
    std::vector<std::string> arguments;
    if (!QCoreApplication::instance())
        return arguments;
    QStringList all = QCoreApplication::arguments();
    for (qsizetype i = 1; i < all.size(); ++i)
        arguments.push_back(QFile::encodeName(all[i]).toStdString());
    return arguments;
}

bool IsSwitchArgument(const std::string& argument) {
    if (argument.size() < 2)
        return false;
    if (argument[0] == '-')
        return true;
    // /Embedding counts as a switch, /tmp/a does not because of its second slash, and /data does
    // not if it exists. A lone - or / is a file name.
    return argument[0] == '/' && argument.find('/', 1) == std::string::npos &&
           !std::filesystem::exists(argument);
}

void ParseCommandLine(CCommandLineInfo& info, const std::vector<std::string>& arguments) {
    for (size_t i = 0; i < arguments.size(); ++i) {
        bool last = i + 1 == arguments.size();
        if (IsSwitchArgument(arguments[i]))
            info.ParseParam(arguments[i].substr(1), true, last);
        else
            info.ParseParam(arguments[i], false, last);
    }
}
