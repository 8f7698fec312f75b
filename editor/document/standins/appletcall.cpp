/*
 * Keeps a log of applet calls in the registry, where the process that takes a call and the process
 * that checks it can both reach it. TakeAppletCall writes each call to a numbered key under Calls,
 * then looks under Results for a value that ScriptAppletResult stored for the method.
 * RecordedAppletCalls rebuilds the calls from the numbered keys. ForgetAppletCalls drops both
 * branches for every ProgID, so numbering starts at 1 again.
 */
#include "editor/document/standins/appletcall.h"

#include "platform/registry/scopedkey.h"

#include <QString>

#include <cstdio>
#include <unistd.h>

namespace {

const std::u16string kRoot = u"Software\\AppletStandIns";

std::u16string callsKey(const std::u16string& progId) {
    return kRoot + u"\\" + progId + u"\\Calls";
}

std::u16string resultsKey(const std::u16string& progId) {
    return kRoot + u"\\" + progId + u"\\Results";
}

// Call keys in the order of their names: numbers of one width.
std::u16string callName(unsigned number) {
    char name[16];
    // Without the leading zeros "10" would sort before "2"; as 00000002 and 00000010 they keep the
    // order of the calls.
    std::snprintf(name, sizeof name, "%08u", number);
    return QString::fromLatin1(name).toStdU16String();
}

using Key = ScopedKey;

// A new key for the next call; several stand-in processes may record at once.
bool createCallKey(const std::u16string& progId, Key& key) {
    for (unsigned number = 1; number < 100000; ++number) {
        Key candidate;
        DWORD disposition = 0;
        const std::u16string name = callsKey(progId) + u"\\" + callName(number);
        if (RegCreateKeyExW(HKEY_CURRENT_USER, name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            candidate.put(), &disposition) != ERROR_SUCCESS)
            return false;
        // RegCreateKeyExW also succeeds on a key that exists, so only the disposition tells that
        // this call made it. With 00000001 and 00000002 taken, the third pass creates 00000003.
        if (disposition == REG_CREATED_NEW_KEY) {
            std::swap(*key.put(), *candidate.put());
            return true;
        }
    }
    return false;
}

} // namespace

void PrintTo(const AppletCall& call, std::ostream* out) {
    auto text = [](const std::optional<std::u16string>& t) {
        return t ? "\"" + QString::fromStdU16String(*t).toStdString() + "\"" : std::string("null");
    };
    *out << QString::fromStdU16String(call.method).toStdString() << "(" << call.command << ", "
         << text(call.text) << ", " << text(call.enginePair) << ")";
}

std::optional<std::u16string> BstrArgument(BSTR text) {
    if (!text)
        return std::nullopt;
    // The length comes from the BSTR, so null characters inside the text are kept, and an empty
    // BSTR gives an empty string, not nullopt.
    return std::u16string(text, SysStringLen(text));
}

std::optional<HRESULT> TakeAppletCall(const std::u16string& progId, const AppletCall& call) {
    Key key;
    if (createCallKey(progId, key)) {
        key.setText(u"Method", call.method);
        key.setNumber(u"Command", DWORD(call.command));
        // A null BSTR leaves no value behind, which keeps it distinct from an empty text when the
        // call is read back.
        if (call.text)
            key.setText(u"Text", *call.text);
        if (call.enginePair)
            key.setText(u"EnginePair", *call.enginePair);
        // RecordedAppletCalls does not read this value, so calls compare equal whichever process
        // took them.
        key.setNumber(u"Process", DWORD(getpid()));
    }
    Key results;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, resultsKey(progId).c_str(), 0, KEY_READ, results.put()) !=
        ERROR_SUCCESS)
        return std::nullopt;
    // The result was stored as a DWORD of the same bits: E_FAIL goes in as 0x80004005 and comes
    // back as the same HRESULT.
    if (std::optional<DWORD> result = results.number(call.method.c_str()))
        return HRESULT(*result);
    return std::nullopt;
}

std::vector<AppletCall> RecordedAppletCalls(const std::u16string& progId) {
    std::vector<AppletCall> calls;
    Key all;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, callsKey(progId).c_str(), 0, KEY_READ, all.put()) !=
        ERROR_SUCCESS)
        return calls;
    char16_t name[64];
    for (DWORD index = 0;; ++index) {
        // RegEnumKeyExW overwrites the size with the length of the name it found, so the full size
        // must be set again on each pass.
        DWORD size = DWORD(std::size(name));
        if (RegEnumKeyExW(all.get(), index, name, &size, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        Key key;
        if (RegOpenKeyExW(all.get(), name, 0, KEY_READ, key.put()) != ERROR_SUCCESS)
            continue;
        calls.push_back({key.text(u"Method").value_or(u""),
                         LONG(key.number(u"Command").value_or(0)), key.text(u"Text"),
                         key.text(u"EnginePair")});
    }
    return calls;
}

void ScriptAppletResult(const std::u16string& progId, const std::u16string& method,
                        HRESULT result) {
    Key key;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, resultsKey(progId).c_str(), 0, nullptr, 0,
                        KEY_ALL_ACCESS, nullptr, key.put(), nullptr) == ERROR_SUCCESS)
        key.setNumber(method.c_str(), DWORD(result));
}

void ForgetAppletCalls() {
    RegDeleteTreeW(HKEY_CURRENT_USER, kRoot.c_str());
}
