#pragma once
// The web translator's options, an applet outside this system that the
// command bar's options button starts. Only the command bar of a page the
// proxy served may start it: its link carries a secret of this process,
// which other pages cannot read.

#include <functional>
#include <string>

// Starts the options applet without waiting for it.
void OpenOptions();

// Where the applet is started from; replaced where the applet does not
// exist (the tests). Returns the previous starter.
using OptionsAppletStarter = std::function<void()>;
OptionsAppletStarter SetOptionsAppletStarter(OptionsAppletStarter starter);

// The secret field that follows "ShowOptionsDlg|" in the command bar's link
// (32 hexadecimal digits, made once per process); empty when no secret
// could be made.
const std::string& OptionsCommandToken();
