#pragma once
// The engine picker: a toolbar component with a hundred pictures, one per
// engine pair, that shows the pair the information store holds for a
// cookie and lets the user choose another from a menu of the pairs the
// engine offers.

#include "framework/componentbutton.h"
#include "framework/ieinfoserver.h"
#include "platform/browser/nonamesdispatch.h"
#include "platform/com/comobject.h"
#include "platform/com/errorinfo.h"

#include <string>
#include <vector>

class IEnginePicker : public IDispatch {
public:
    DECLARE_INTERFACE_ID(IEnginePicker, IDispatch, "{2A562C35-1644-4F05-B387-29B64B39B7F3}");
};

class EnginePicker
    : public ComObject<NoNamesDispatch<IEnginePicker>, IComponentButton, ISupportErrorInfo> {
public:
    // Takes the engine's usable pairs; none when the engine cannot be
    // reached, and then it is asked again at each use. Its menu says when
    // there is no engine.
    EnginePicker();

    HRESULT QueryState(LONG cookie, UINT_PTR store, LONG* iconOffset, LONG* usable,
                       LONG* usableDirect) override;
    HRESULT Press(LONG cookie, UINT_PTR store, LONG ownerWindow, LONG left, LONG top, LONG right,
                  LONG bottom) override;
    HRESULT InterfaceSupportsErrorInfo(REFIID riid) override;

private:
    IIEInfoServer& store();
    void readUsablePairs();
    const std::vector<std::u16string>& usablePairs();
    bool isUsable(const std::u16string& pair) const;

    std::vector<std::u16string> usable_;
    ComPtr<IIEInfoServer> store_;
};
