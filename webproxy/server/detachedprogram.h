#pragma once
// Starting the web translator's helper programs from a process that holds
// sockets (the proxy's listener, browsers' connections, a browser host's
// pipes): the programs hold none of them open.

#include <string>
#include <vector>

// In a child process before it runs another program: every descriptor but
// the standard three closes when the program starts.
void CloseDescriptorsOnExec();

// Starts the program on its own, in a session of its own, so that it
// outlives this process and leaves no process behind for it to wait for.
// False when it could not be started.
bool StartDetachedProgram(const std::string& path, const std::vector<std::string>& arguments);
