#pragma once
// The translation bar's page-script interface: what the bar's page and the
// translation job call on the band.

#include "platform/com/interfacetable.h"

class IVeskTranslationBar : public IDispatch {
public:
    DECLARE_INTERFACE_ID(IVeskTranslationBar, IDispatch, "{3B437DF0-1CF4-45B8-9B97-B82780EC5375}");

    // Hands over the HTML waiting for the page and forgets it.
    virtual HRESULT get_DisplayHTML(BSTR* html) = 0;
    // Appends to the HTML waiting for the page; null clears the page.
    virtual HRESULT put_DisplayHTML(BSTR html) = 0;
    virtual HRESULT get_SideBySide(SHORT* view) = 0;
    virtual HRESULT put_SideBySide(SHORT view) = 0;
    virtual HRESULT put_EnabledViewType(SHORT enabled) = 0;
    virtual HRESULT put_VisibleStop(SHORT visible) = 0;
    virtual HRESULT VBStopTranslate() = 0;
    // The edited source cell (a DIV) to translate again.
    virtual HRESULT RrEzurelate(IDispatch* dispSrcElement) = 0;
    virtual HRESULT OnClickContents(IDispatch* dispEvent) = 0;
};

COM_INTERFACE_TABLE(IVeskTranslationBar, COM_PROPERTY_GET(0x3E9, DisplayHTML, get_DisplayHTML, 1),
                    COM_PROPERTY_PUT(0x3E9, DisplayHTML, put_DisplayHTML, 1),
                    COM_PROPERTY_GET(0x3EA, SideBySide, get_SideBySide, 1),
                    COM_PROPERTY_PUT(0x3EA, SideBySide, put_SideBySide, 1),
                    COM_PROPERTY_PUT(0x3EB, EnabledViewType, put_EnabledViewType, 1),
                    COM_PROPERTY_PUT(0x3EC, VisibleStop, put_VisibleStop, 1),
                    COM_METHOD(0x3ED, VBStopTranslate, 0), COM_METHOD(0x3EE, RrEzurelate, 1),
                    COM_METHOD(0x3EF, OnClickContents, 1));
