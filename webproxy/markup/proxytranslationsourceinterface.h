#pragma once
// A page's source as another stage of its chain reads it again: the text
// the engine has read so far, once. The engine never sees this interface.

#include "platform/com/interfacetable.h"

class IProxyTranslationSource : public IDispatch {
public:
    DECLARE_INTERFACE_ID(IProxyTranslationSource, IDispatch,
                         "{5D03D731-5853-45A8-ACF8-922C99537E95}");

    // The text the engine read since the last call; waits while there is
    // none and more may come. A null text at the end.
    virtual HRESULT GetMoreSrcText(BSTR* text) = 0;
    // No more text will be read: waiting calls return.
    virtual HRESULT NoMore() = 0;
};

COM_INTERFACE_TABLE(IProxyTranslationSource, COM_METHOD(0x60020000, GetMoreSrcText, 1),
                    COM_METHOD(0x60020001, NoMore, 0));
