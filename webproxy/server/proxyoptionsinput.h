#pragma once
// What the user typed into the web translator's options window, read as
// the values it stands for. Host names are stored as browsers send them:
// a name in other letters than ASCII in its ASCII (punycode) form.

#include "platform/win/wintypes.h"

#include <QString>

#include <optional>
#include <string>

// A port: the digits of a number from 1 to 65535, blanks around them
// allowed; nothing for anything else.
std::optional<LONG> ParsePort(const QString& text);

// A host name as the proxy compares it, or an address; with `wildcards`,
// "*" may stand for any text. Nothing for a text that is no host (empty,
// a URL, blanks or other characters no host name holds).
std::optional<std::string> ParseHostName(const QString& text, bool wildcards);

// A list of hosts ("*" allowed), its entries separated by blanks, ";",
// "," or line ends; stored with "; " between them. Nothing when an entry
// is no host, which is then given in `bad`.
std::optional<std::string> ParseHostList(const QString& text, QString& bad);
