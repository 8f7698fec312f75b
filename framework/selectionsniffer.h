#pragma once
// The selection grabber's interface: the selected text of the frontmost
// application (QnGrabber.Application).

#include "platform/com/interfacetable.h"

class ISelectionSniffer : public IDispatch {
public:
    DECLARE_INTERFACE_ID(ISelectionSniffer, IDispatch, "{CFF7B34C-B5F9-449B-81DA-2C8978CB4367}");

    virtual HRESULT GetFrontmostWindowSelection(BSTR* theSelection) = 0;
};

COM_INTERFACE_TABLE(ISelectionSniffer, COM_METHOD(1, GetFrontmostWindowSelection, 1));
