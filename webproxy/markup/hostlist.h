#pragma once
// Host lists of the web translator's settings: hosts that are never
// translated, hosts fetched without the upstream proxy.

#include <string>
#include <vector>

// The entries of a list, separated by blanks, ";", ",", tabs and line ends.
std::vector<std::string> SplitHostList(const std::string& list);

// An entry without "*" matches that host and the hosts under it (a
// leading "." is the same entry); an entry with "*" is a wildcard pattern.
bool MatchesHostEntry(const std::string& entry, const std::string& host);
// False for an empty list.
bool MatchesHostList(const std::string& list, const std::string& host);

// "*" stands for any run of characters; ASCII letters match without
// regard to case.
bool WildcardMatch(const std::string& pattern, const std::string& text);
