#pragma once
// Engines of the newest generation translate a sentence better knowing the
// text before it: they read it once and give a context object that
// ITranslationEngine3::StartTranslation takes.

#include "platform/com/interfacetable.h"

class IContextBuilder : public IDispatch {
public:
    DECLARE_INTERFACE_ID(IContextBuilder, IDispatch, "{CFF7B359-B5F9-449B-81DA-2C8978CB4367}");

    // Slot 7: non-zero when the engine wants a context.
    virtual HRESULT NeedsContext(LONG* needed) = 0;
    // Slot 8: reads `source` (ITranslationSource) to its end.
    virtual HRESULT BuildContext(IDispatch* source, IDispatch* reserved, IDispatch** context) = 0;
};

COM_INTERFACE_TABLE(IContextBuilder, COM_METHOD(1, NeedsContext, 1),
                    COM_METHOD(2, BuildContext, 3));
