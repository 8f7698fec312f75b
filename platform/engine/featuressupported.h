#pragma once
// Optional engine features: asked by name, or told by the presence of an
// interface that has no methods of its own.

#include "platform/com/interfacetable.h"

class IFeaturesSupported : public IDispatch {
public:
    DECLARE_INTERFACE_ID(IFeaturesSupported, IDispatch, "{CFF7B32D-B5F9-449B-81DA-2C8978CB4367}");

    // Slot 7: non-zero when supported.
    virtual HRESULT IsFeatureSupported(BSTR feature, LONG* supported) = 0;
};

COM_INTERFACE_TABLE(IFeaturesSupported, COM_METHOD(1, IsFeatureSupported, 2));

// Present when the engine takes part-of-speech settings with the source.
class IPOSSetting : public IDispatch {
public:
    DECLARE_INTERFACE_ID(IPOSSetting, IDispatch, "{CFF7B340-B5F9-449B-81DA-2C8978CB4367}");
};

COM_INTERFACE_TABLE(IPOSSetting);

// Present when the engine offers alternative sentences.
class IAlternateSentence : public IDispatch {
public:
    DECLARE_INTERFACE_ID(IAlternateSentence, IDispatch, "{CFF7B304-B5F9-449B-81DA-2C8978CB4367}");
};

COM_INTERFACE_TABLE(IAlternateSentence);

class IAlternateSentence2 : public IDispatch {
public:
    DECLARE_INTERFACE_ID(IAlternateSentence2, IDispatch, "{CFF7B305-B5F9-449B-81DA-2C8978CB4367}");
};

COM_INTERFACE_TABLE(IAlternateSentence2);
