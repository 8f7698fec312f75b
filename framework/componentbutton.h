#pragma once
// A component that is a button of its own (the engine picker): the browser
// toolbar and the operation panel ask it for its picture and state and let
// it handle a press. In-process only, bound by its method table.

#include "platform/com/unknown.h"

class IComponentButton : public IUnknown {
public:
    DECLARE_INTERFACE_ID(IComponentButton, IUnknown, "{CFF7B378-B5F9-449B-81DA-2C8978CB4367}");

    // `store` is the caller's IIEInfoServer* or 0 (unused). The picture is
    // the component's first image + iconOffset; `usable`: the cookie's pair
    // can be used; `usableDirect`: it can and is not a cross-engine pair.
    virtual HRESULT QueryState(LONG cookie, UINT_PTR store, LONG* iconOffset, LONG* usable,
                               LONG* usableDirect) = 0;
    // The button (this screen rectangle) was pressed; the component runs
    // its own interaction, with menus owned by `ownerWindow`.
    virtual HRESULT Press(LONG cookie, UINT_PTR store, LONG ownerWindow, LONG left, LONG top,
                          LONG right, LONG bottom) = 0;
};
