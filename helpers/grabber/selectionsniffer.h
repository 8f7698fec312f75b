#pragma once
// The grabber's one class (QnGrabber.Application): the selected text of the
// frontmost application. An application that does not answer in time is
// reported as a failure with error information.

#include "framework/appcommodule.h"
#include "framework/selectionsniffer.h"
#include "platform/com/comobject.h"
#include "platform/com/dispatchof.h"
#include "platform/com/errorinfo.h"

inline constexpr CLSID CLSID_SelectionSniffer = MakeGuid("{101179D2-35B1-4660-A4A1-CA0F35879B8A}");
inline constexpr GUID LIBID_SELECTIONSNIFFERLib =
    MakeGuid("{DB1BEF60-0708-4CF6-BCC1-6CB22E17C123}");

class SelectionSniffer : public ComObject<DispatchOf<ISelectionSniffer>, ISupportErrorInfo> {
public:
    HRESULT GetFrontmostWindowSelection(BSTR* theSelection) override;
    HRESULT InterfaceSupportsErrorInfo(REFIID riid) override;
};

// The ProgIDs' description; the class key's own says " Class" after it.
ServerClass SelectionSnifferClass();
// Writes the class key's description over the ProgIDs' that registration
// gave it; false when it cannot.
bool DescribeSelectionSnifferClassKey();
ServerRegistration GrabberRegistration();
