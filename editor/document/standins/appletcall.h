#pragma once
// The calls that reach the stand-in applets, kept in the registry of the
// test that runs them (HKEY_CURRENT_USER\Software\AppletStandIns\<ProgID>),
// so that the test reads what arrived in the stand-ins' own processes.
// A test may also script the result of a method there.

#include "platform/com/bstr.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

struct AppletCall {
    // "Command", "GetHwnd", "Quit" or "SetProgID".
    std::u16string method;
    // Command's command number.
    LONG command = 0;
    // Command's text, or SetProgID's ProgID; nothing for a null BSTR.
    std::optional<std::u16string> text;
    // Command's engine pair; nothing for a null BSTR.
    std::optional<std::u16string> enginePair;

    friend bool operator==(const AppletCall&, const AppletCall&) = default;
};

void PrintTo(const AppletCall& call, std::ostream* out);

// The text of a BSTR argument; nothing for null.
std::optional<std::u16string> BstrArgument(BSTR text);

// In a stand-in: records the call and answers the result a test scripted
// for its method, if any.
std::optional<HRESULT> TakeAppletCall(const std::u16string& progId, const AppletCall& call);

// In a test: the calls that reached the stand-in of `progId`, in order.
std::vector<AppletCall> RecordedAppletCalls(const std::u16string& progId);
// Makes the stand-in of `progId` answer `result` to every call of `method`
// without doing anything else.
void ScriptAppletResult(const std::u16string& progId, const std::u16string& method, HRESULT result);
// Forgets the calls and the scripted results of every stand-in.
void ForgetAppletCalls();
