/*
 * Sorts the arguments once, in the constructor, into a joined command line and a list of switch
 * names that HasSwitch searches.
 */
#include "framework/apptemplatecommandline.h"

#include "framework/stringhelpers.h"

AppTemplateCommandLine::AppTemplateCommandLine(const std::vector<std::string>& arguments) {
    for (const std::string& argument : arguments) {
        // Arguments are joined without quotes, so one containing blanks cannot be told apart
        // afterwards.
        if (!commandLine_.empty())
            commandLine_ += ' ';
        commandLine_ += argument;
        if (!IsSwitchArgument(argument))
            continue;
        // "-RegServer  " becomes "RegServer", while a blank after the delimiter stays in the name.
        // A lone "-" leaves nothing and is dropped.
        std::string name = TrimRight(std::string_view(argument).substr(1));
        if (!name.empty())
            switches_.push_back(std::move(name));
    }
}

bool AppTemplateCommandLine::HasSwitch(const std::string& name) const {
    for (const std::string& candidate : switches_)
        if (EqualsIgnoreCaseAscii(candidate, name))
            return true;
    return false;
}
