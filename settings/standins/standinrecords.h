#pragma once
// What reached the stand-ins of the add-in page's outside pieces (the
// Office add-in remover, a Word add-in, Ichitaro), kept in the registry of
// the test that runs them, under HKEY_CURRENT_USER\Software\SettingsStandIns\<stand-in>.

#include <string>
#include <vector>

// Appends one call's description to the stand-in's list.
void RecordStandInCall(const std::string& standIn, const std::string& call);
// The stand-in's calls in order.
std::vector<std::string> RecordedStandInCalls(const std::string& standIn);
void ForgetStandInCalls();
