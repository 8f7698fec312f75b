#pragma once
// What the add-in page finds about each word processor and its add-in: the
// file that serves a ProgID, and the status bits of each Word version and
// of Ichitaro, from the installation data, the classes' registration, Word's
// own keys and the page's record of what it registered.

#include "settings/addininstallation.h"

#include <string>

// Status bits.
constexpr int kAddinInstalled = 1;  // the application and the add-in are there
constexpr int kAddinRegistered = 2; // the application loads the add-in
constexpr int kAddinRecorded = 4;   // the page registered it and its file is there

// The program or library of a LocalServer32 or InprocServer32 value: a
// quoted path as a whole, else the text before the first switch ("/x"
// after a blank, or any '/' in a path that does not start with one),
// without the blanks before it.
std::string ServerFileFromCommand(const std::u16string& command);

// The file that serves `progId`, when its class is registered and the file
// exists; else empty.
std::string ServerFileOfProgId(const std::string& progId);

// HKEY_CURRENT_USER\Software\Varnel\Quorin\QnSettingsDesk\Installed: DWORD
// "Word2003", "Word2002", "Word2000" (1 after the page registered the
// version's add-in) and "Taro" (the Ichitaro version while its add-in
// counts as registered).
LONG ReadInstalledRecord(const std::string& name);
void WriteInstalledRecord(const std::string& name, LONG value);

int WordStatus(const AddinInstallation& installation, WordVersion version);
// The three versions' bits together.
int WordStatusOfAll(const AddinInstallation& installation);

// The Ichitaro version (16 to 13) of the first Ichitaro ProgID whose server
// file exists, else 0.
int MachineTaroVersion(const AddinInstallation& installation);
// With `writeRecord`, "Taro" becomes `machineVersion` when both bits are
// set, else 0.
int TaroStatus(const AddinInstallation& installation, int machineVersion, bool writeRecord);
