/*
 * Tells COM callers whether a component is installed, sends commands to it, and reads and writes
 * version numbers and the panel flag. QueryComponent has to succeed first: it keeps the program id
 * that the show and command methods use, and until then they report 0. Those methods all end in
 * commandComponent, which creates an applet for each call. The version and panel methods need no
 * query and share no state with it.
 */
#include "helpers/componentutils/checkcomponent.h"

#include "framework/appletlaunch.h"
#include "helpers/componentutils/installedserver.h"
#include "helpers/componentutils/moduleversion.h"
#include "helpers/componentutils/panelflag.h"
#include "helpers/componentutils/versionrecords.h"

namespace {

// A null string counts as an empty one.
std::u16string textOf(BSTR text) {
    // Takes the length the BSTR carries instead of looking for a terminator, so null characters
    // inside the text are kept.
    return text ? std::u16string(text, SysStringLen(text)) : std::u16string();
}

// Gives the caller the four numbers; E_POINTER when it left a place out.
HRESULT giveNumbers(const VersionNumbers& numbers, ULONG* major, ULONG* minor, ULONG* revision,
                    ULONG* build) {
    // All four places are checked before any is written, so a refused call changes none of them.
    if (!major || !minor || !revision || !build)
        return E_POINTER;
    *major = numbers[0];
    *minor = numbers[1];
    *revision = numbers[2];
    *build = numbers[3];
    return S_OK;
}

} // namespace

HRESULT CheckComponent::QueryComponent(BSTR progId, LONG* found) {
    if (!found)
        return E_POINTER;
    // Cleared first, so a failed query also cancels an earlier success. `progId_` may then still
    // hold the older name, but commandComponent does not use it while `found_` is false.
    found_ = false;
    const std::u16string name = textOf(progId);
    if (InstalledServerFile(name)) {
        progId_ = name;
        found_ = true;
    }
    *found = found_ ? 1 : 0;
    return S_OK;
}

// Repeats the answer of the last query without looking the component up again.
HRESULT CheckComponent::IsComponent(LONG* found) {
    if (!found)
        return E_POINTER;
    *found = found_ ? 1 : 0;
    return S_OK;
}

HRESULT CheckComponent::Show(LONG* shown) {
    return Command(0, nullptr, shown);
}

// S_OK says only that the call was valid; whether the component took the command is in `shown`, as
// 1 or 0.
HRESULT CheckComponent::Command(ULONG command, BSTR text, LONG* shown) {
    if (!shown)
        return E_POINTER;
    *shown = commandComponent(command, text);
    return S_OK;
}

// The object passed in is ignored, so this does the same as Show.
HRESULT CheckComponent::ShowEx(IDispatch*, LONG* shown) {
    return Show(shown);
}

HRESULT CheckComponent::CommandEx(ULONG command, BSTR text, IDispatch*, LONG* shown) {
    return Command(command, text, shown);
}

LONG CheckComponent::commandComponent(ULONG command, BSTR text) {
    if (!found_)
        return 0;
    ComPtr<IDravoAppletInterface> applet = CreateApplet(progId_);
    // The text goes on as the caller gave it, in UTF-16 (null stays null).
    return applet && SUCCEEDED(CommandApplet(*applet, LONG(command), text, nullptr)) ? 1 : 0;
}

// The text is ignored, so one flag serves every caller, and any number but 0 counts as shown.
HRESULT CheckComponent::ShowPanelMode(BSTR, LONG show) {
    StorePanelShown(show != 0);
    return S_OK;
}

HRESULT CheckComponent::IsShowPanel(BSTR, LONG* show) {
    if (!show)
        return E_POINTER;
    *show = PanelShown() ? 1 : 0;
    return S_OK;
}

// Without a version text the caller gets four zeros and S_FALSE, which SUCCEEDED() takes for
// success, so callers must compare with S_OK. A missing place gives E_POINTER whatever the module
// holds.
HRESULT CheckComponent::FileVersion(BSTR moduleFileName, ULONG* major, ULONG* minor,
                                    ULONG* revision, ULONG* build) {
    VersionNumbers numbers{};
    const std::optional<std::u16string> text = ModuleFileVersion(textOf(moduleFileName));
    if (text)
        ReadVersionNumbers(*text, numbers);
    const HRESULT given = giveNumbers(numbers, major, minor, revision, build);
    return FAILED(given) ? given : text ? S_OK : S_FALSE;
}

// A failed write is reported as S_FALSE, not as an error code.
HRESULT CheckComponent::PutVersion(BSTR subKey, BSTR componentKey, ULONG major, ULONG minor,
                                   ULONG revision, ULONG build) {
    return WriteVersionRecord(VersionKeyPath(textOf(subKey), textOf(componentKey)),
                              {major, minor, revision, build})
               ? S_OK
               : S_FALSE;
}

// Looks under the path that PutVersion builds from the same two keys, and answers as FileVersion
// does: zeros and S_FALSE when there is no record.
HRESULT CheckComponent::GetVersion(BSTR subKey, BSTR componentKey, ULONG* major, ULONG* minor,
                                   ULONG* revision, ULONG* build) {
    VersionNumbers numbers{};
    const std::optional<std::u16string> text =
        ReadVersionRecord(VersionKeyPath(textOf(subKey), textOf(componentKey)));
    if (text)
        ReadVersionNumbers(*text, numbers);
    const HRESULT given = giveNumbers(numbers, major, minor, revision, build);
    return FAILED(given) ? given : text ? S_OK : S_FALSE;
}

HRESULT CheckComponent::InterfaceSupportsErrorInfo(REFIID riid) {
    return SupportsErrorInfoFor<ICheckComponent>(riid);
}

ServerClass CheckComponentClass() {
    ServerClass serverClass{CLSID_CheckComponent, u"Varnel Ryx CheckComponent Class",
                            u"Hd1AppletTools.CheckComponent"};
    serverClass.typeLibrary = LIBID_VESKCOMPONENTUTILSLib;
    return serverClass;
}
