#pragma once
// Host lists of the web translator's settings: hosts that are never
// translated, hosts fetched without the upstream proxy.

#include <string>

// Entries are separated by blanks, ";", ",", tabs and line ends. An entry
// without "*" matches hosts that end with it; an entry with "*" is a
// wildcard pattern. False for an empty list.
bool MatchesHostList(const std::string& list, const std::string& host);

// "*" stands for any run of characters; ASCII letters match without
// regard to case.
bool WildcardMatch(const std::string& pattern, const std::string& text);
