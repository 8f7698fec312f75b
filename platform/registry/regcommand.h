#pragma once
// The registry command's command line, in the manner of the system's `reg`:
//
//   query  KEY [/v NAME | /ve]
//   add    KEY [/v NAME | /ve] [/t TYPE] [/s SEPARATOR] [/d DATA] [/f]
//   delete KEY [/v NAME | /ve | /va] [/f]
//
// KEY starts with its root (HKCU, HKLM, HKCR or their long names); switches
// may start with "/" or "-" and, like operations, types and roots, are read
// in any case.

#include "platform/registry/registry.h"

#include <optional>
#include <string>
#include <vector>

struct RegCommand {
    enum class Operation { Help, Query, Add, Delete };
    Operation operation = Operation::Help;
    HKEY root = nullptr;
    // The root's long name, and the path below it with its names joined by
    // single backslashes (empty for the root itself).
    std::string rootName;
    std::u16string path;
    // The value: a name from /v, the default value for /ve ("" then); none
    // when the command is about the key (or, with allValues, all its values).
    std::optional<std::u16string> value;
    bool allValues = false;
    DWORD type = REG_SZ;
    std::string data;
    std::string separator = "\\0";
    bool force = false;

    // The key as the user names it: the root's long name and the path.
    std::string keyText() const;
};

// Throws RegCommandError for a command line that makes no command; its text
// says what is wrong.
RegCommand ParseRegCommand(const std::vector<std::string>& arguments);

// How to use the command, for /? and after a mistake.
const char* RegCommandUsage();
