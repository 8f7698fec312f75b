#pragma once
// The editor's COM application object ("QnTwinEdit.Application"): an
// automation object without methods of its own, which keeps a program
// started by COM alive while a client holds it, and through the applet
// interface lets the operation panel show the editor; and what the program
// registers for it, its button in the panel among it.

#include "framework/appcommodule.h"
#include "platform/com/comobject.h"
#include "platform/com/dispatchof.h"
#include "platform/com/errorinfo.h"
#include "platform/engine/appletinterface.h"
#include "platform/ui/hwnd.h"

#include <functional>

class ITranslationAssistantApplication : public IDispatch {
public:
    DECLARE_INTERFACE_ID(ITranslationAssistantApplication, IDispatch,
                         "{CFF7B357-B5F9-449B-81DA-2C8978CB4367}");
};

COM_INTERFACE_TABLE(ITranslationAssistantApplication);

inline constexpr CLSID CLSID_TranslationAssistantApplication =
    MakeGuid("{88F0BCF0-8211-4E71-BE8A-B3FCB0F295AF}");
inline constexpr GUID APPID_TranslatorAssistant =
    MakeGuid("{A69D252A-6342-4716-B0AB-E4162D7E346F}");
inline constexpr GUID LIBID_TranslatorAssistantLib =
    MakeGuid("{98FFEA8A-93D1-4880-B6CF-6D8BF079B6CD}");

class TranslationAssistantApplication
    : public DispatchObjectOf<IDravoAppletInterface, ITranslationAssistantApplication,
                              ISupportErrorInfo> {
public:
    // Shows the editor's window in front (made first in a program started by
    // COM, which then stays when the client lets go); the command and the
    // engine pair are not used.
    HRESULT Command(LONG command, BSTR text, BSTR enginePair) override;
    // The main window; 0 without one.
    HRESULT GetHwnd(LONG* window) override;
    // Closes the main window as the user would.
    HRESULT Quit(LONG* result) override;
    // Yes for its own interface only.
    HRESULT InterfaceSupportsErrorInfo(REFIID riid) override;

    // What the applet interface does in this program.
    struct AppletHooks {
        std::function<bool()> show;
        std::function<HWND()> window;
        std::function<void()> quit;
    };
    static void SetAppletHooks(AppletHooks hooks);
};

// The program's one class.
ObjectMap TranslatorAssistantObjectMap();
// The AppID and the type library registered with it.
ServerRegistration TranslatorAssistantRegistration();
