#pragma once
// The applet interface every applet serves, and the launcher's interface
// that starts an applet by ProgID on behalf of other programs.

#include "platform/com/interfacetable.h"

class IDravoAppletInterface : public IDispatch {
public:
    DECLARE_INTERFACE_ID(IDravoAppletInterface, IDispatch,
                         "{CFF7B37E-B5F9-449B-81DA-2C8978CB4367}");

    // Shows the applet, brings it to the front and applies the engine pair
    // and, where the applet takes one, the source text.
    virtual HRESULT Command(LONG command, BSTR text, BSTR enginePair) = 0;
    virtual HRESULT GetHwnd(LONG* window) = 0;
    virtual HRESULT Quit(LONG* result) = 0;
};

COM_INTERFACE_TABLE(IDravoAppletInterface, COM_METHOD(1, Command, 3), COM_METHOD(2, GetHwnd, 1),
                    COM_METHOD(3, Quit, 1));

class IVeskInterfaces : public IDravoAppletInterface {
public:
    DECLARE_INTERFACE_ID(IVeskInterfaces, IDravoAppletInterface,
                         "{CFF7B37D-B5F9-449B-81DA-2C8978CB4367}");

    // The ProgID of the applet that Command starts.
    virtual HRESULT SetProgID(BSTR progId) = 0;
};

COM_INTERFACE_TABLE(IVeskInterfaces, COM_METHOD(100, SetProgID, 1));
