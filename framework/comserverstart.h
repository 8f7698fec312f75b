#pragma once
// The COM server side of a program's start: "RegServer" and "UnregServer"
// register or remove the program and end the start; otherwise the program's
// class objects are registered, and a program started with "Embedding" or
// "Automation" runs without a window until its module's last lock goes, or
// until no client has come after a while, or its bus connection has ended.
// A program the user started holds a lock of its own: its clients' coming
// and going does not end it.

#include "framework/appcommodule.h"
#include "platform/ui/commandlineinfo.h"

// What a start by the user does when another process of the program serves
// its classes already: ends, or runs beside it without serving them.
enum class WhenServedElsewhere { EndThisStart, RunBeside };

// False: registration done (or the class objects could not be registered),
// end this start.
bool HandleCommandLine(AppComModule& module, const ObjectMap& objectMap, CCommandLineInfo& info,
                       const ServerRegistration& registration,
                       WhenServedElsewhere servedElsewhere = WhenServedElsewhere::EndThisStart);

// Joins COM and handles the registration switches; false when one was
// handled (with "UnregServer" and "RegServer" both, only the removal).
bool StartComServer(AppComModule& module, const ObjectMap& objectMap,
                    const ServerRegistration& registration,
                    const std::vector<std::string>& arguments = ProgramArguments());
