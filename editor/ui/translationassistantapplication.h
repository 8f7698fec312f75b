#pragma once
// The editor's COM application object ("QnTwinEdit.Application"): an
// automation object without methods of its own, which keeps a program
// started by COM alive while a client holds it; and what the program
// registers for it.

#include "framework/appcommodule.h"
#include "platform/com/comobject.h"
#include "platform/com/dispatchof.h"
#include "platform/com/errorinfo.h"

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
    : public ComObject<DispatchOf<ITranslationAssistantApplication>, ISupportErrorInfo> {
public:
    // Yes for its own interface only.
    HRESULT InterfaceSupportsErrorInfo(REFIID riid) override;
};

// The program's one class.
ObjectMap TranslatorAssistantObjectMap();
// The AppID and the type library registered with it.
ServerRegistration TranslatorAssistantRegistration();
