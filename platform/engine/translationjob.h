#pragma once
// A running translation, as StartTranslation gives it; callers ask for the
// newer interface first.

#include "platform/com/interfacetable.h"

class ITranslationJob : public IDispatch {
public:
    DECLARE_INTERFACE_ID(ITranslationJob, IDispatch, "{CFF7B30B-B5F9-449B-81DA-2C8978CB4367}");

    // Slot 7: the engine stops reading and calls Done(0) soon.
    virtual HRESULT Stop() = 0;
};

COM_INTERFACE_TABLE(ITranslationJob, COM_METHOD(1, Stop, 0));

class ITranslationJob2 : public ITranslationJob {
public:
    DECLARE_INTERFACE_ID(ITranslationJob2, ITranslationJob,
                         "{CFF7B30C-B5F9-449B-81DA-2C8978CB4367}");
};

COM_INTERFACE_TABLE(ITranslationJob2);
