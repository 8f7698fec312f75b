#pragma once
// The web translator's options: the options window of the suite, a program
// of its own (QnPageProxyOptions, beside the web translator's program)
// that the options commands start. Of the links a page may hold, only the
// command bar's may start it: the link carries a secret of this process,
// which other pages cannot read.

#include <functional>
#include <string>

// Starts the options window without waiting for it; a window already open
// comes forward instead.
void OpenOptions();

// The options program: beside this program (the web translator itself),
// else beside the web translator's program as COM has it registered.
// Empty when there is none.
std::string OptionsProgramPath();

// Where the options are started from; replaced where they must not open
// (the tests). Returns the previous starter.
using OptionsAppletStarter = std::function<void()>;
OptionsAppletStarter SetOptionsAppletStarter(OptionsAppletStarter starter);

// The secret field that follows "ShowOptionsDlg|" in the command bar's link
// (32 hexadecimal digits, made once per process); empty when no secret
// could be made.
const std::string& OptionsCommandToken();
