#pragma once
// The panel's COM class (QnBusinessPanel.Application): a second start of
// the panel, or any other client, asks the running panel to show itself.

#include "framework/appcommodule.h"
#include "platform/com/comobject.h"
#include "platform/com/dispatchof.h"
#include "platform/com/errorinfo.h"
#include "platform/engine/appletinterface.h"

#include <functional>

class IVeskPanel : public IDravoAppletInterface {
public:
    DECLARE_INTERFACE_ID(IVeskPanel, IDravoAppletInterface,
                         "{40575428-523F-49A5-AF51-FB022597745D}");
};

COM_INTERFACE_TABLE(IVeskPanel);

inline constexpr CLSID CLSID_CVeskPanel = MakeGuid("{B4DBE836-5FE3-401B-BB32-77EAABF6817C}");
inline constexpr GUID LIBID_VeskPanelLib = MakeGuid("{FC12832E-DE9D-4526-8989-014C3165D812}");
inline constexpr GUID APPID_QnDock = MakeGuid("{CB1FA2C0-A1A6-4647-894F-EB2EF7E045BF}");
inline constexpr char16_t kPanelProgId[] = u"QnBusinessPanel.Application";

class CVeskPanel : public ComObject<DispatchOf<IVeskPanel>, ISupportErrorInfo> {
public:
    // Makes the panel window when there is none, shows it in front and keeps
    // the program running after the client lets go; the arguments are not used.
    HRESULT Command(LONG command, BSTR text, BSTR enginePair) override;
    HRESULT GetHwnd(LONG* window) override;
    HRESULT Quit(LONG* result) override;
    HRESULT InterfaceSupportsErrorInfo(REFIID riid) override;

    // What Command does in this program: false when the panel cannot be shown.
    static void SetShowPanel(std::function<bool()> show);
};

ObjectMap PanelObjectMap();
ServerRegistration PanelRegistration();
