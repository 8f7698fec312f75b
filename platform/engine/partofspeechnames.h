#pragma once
// Names of the engine's part-of-speech codes ("Noun", "Verb", ...).

#include "platform/com/interfacetable.h"

class IPartOfSpeechNames : public IDispatch {
public:
    DECLARE_INTERFACE_ID(IPartOfSpeechNames, IDispatch, "{CFF7B32F-B5F9-449B-81DA-2C8978CB4367}");

    // Slot 7.
    virtual HRESULT GetPartOfSpeechName(LONG pos, BSTR* name) = 0;
};

COM_INTERFACE_TABLE(IPartOfSpeechNames, COM_METHOD(1, GetPartOfSpeechName, 2));
