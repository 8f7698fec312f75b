#pragma once
// The program's switches as the COM server start reads them: every
// argument that is a switch ('-' or '/' and no path), without its
// delimiter and trailing blanks. A switch is always one whole argument, so
// a document path never counts as "RegServer" or "UnregServer".

#include "platform/ui/commandlineinfo.h"

#include <string>
#include <vector>

class AppTemplateCommandLine : public CCommandLineInfo {
public:
    explicit AppTemplateCommandLine(const std::vector<std::string>& arguments = ProgramArguments());

    // Whether a switch equals `name`, ignoring ASCII letter case.
    bool HasSwitch(const std::string& name) const;

    const std::vector<std::string>& switches() const { return switches_; }
    const std::string& commandLine() const { return commandLine_; }

private:
    std::vector<std::string> switches_;
    std::string commandLine_;
};
