#pragma once
// Every site, in every form, gets a browser origin of its own: its private
// fields and its real host (with the port when not 80) travel as one host
// name under ".localhost", which browsers resolve to the loopback address
// and accept in URLs, unlike "|". The text is written in letters, digits
// and "-": letters and digits as they are, "." as "-", "|" as "--", and any
// other byte as "---" and two hex digits (upper-case letters too, so that
// names survive browsers folding case). Commands and the host are written
// in lower case. A name over 63 characters is cut into labels of 63 and
// ends in a label that checks the others: a page can then share cookies
// only with the very same name (browsers let a name set them for its last
// two labels).

#include <string>

// The name, without a port, for a host field with its private fields
// ("TranslatePage|example.com:8000"); empty when it would be longer than a
// host name may be.
std::string LocalhostNameOf(const std::string& privateHost);

// The host field a name of LocalhostNameOf stands for; false for any other
// name (another form of writing, a check that does not match, or no name
// under ".localhost").
bool PrivateHostOfLocalhostName(const std::string& name, std::string& privateHost);

// "localhost", a name under it, or an address 127.x.x.x written in digits.
bool IsLoopbackName(const std::string& name);
