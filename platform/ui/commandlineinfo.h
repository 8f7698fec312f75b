#pragma once
// The program's command line as the class library reads it: the switches
// "Embedding" and "Automation" (COM started the program) and a file to open.
//
// Unlike Windows, paths start with '/': an argument is a switch when it
// starts with '-', or with '/' and is no path (no further '/' and no file
// of that name); any other argument is the file name.

#include <string>
#include <vector>

class CCommandLineInfo {
public:
    enum ShellCommand { FileNew, FileOpen, FileNothing = -1 };

    virtual ~CCommandLineInfo() = default;
    // One argument: a switch without its delimiter (`flag` true) or a file name.
    virtual void ParseParam(const std::string& parameter, bool flag, bool last);

    bool m_bRunEmbedded = false;
    bool m_bRunAutomated = false;
    ShellCommand m_nShellCommand = FileNew;
    std::string m_strFileName;
};

// The program's arguments after the program itself, as QCoreApplication has them.
std::vector<std::string> ProgramArguments();

// Hands every argument to `info`.
void ParseCommandLine(CCommandLineInfo& info,
                      const std::vector<std::string>& arguments = ProgramArguments());

// Whether an argument is a switch, and the switch without its delimiter.
bool IsSwitchArgument(const std::string& argument);
