#pragma once
// Where sentences end, as the engine decides it, in three generations.
// Offsets and lengths count UTF-16 code units of the text the source hands
// out (CR LF line ends).

#include "platform/com/interfacetable.h"
#include "platform/com/variant.h"

class ISentenceScanner : public IDispatch {
public:
    DECLARE_INTERFACE_ID(ISentenceScanner, IDispatch, "{CFF7B34D-B5F9-449B-81DA-2C8978CB4367}");

    // Slot 7: the length of the first sentence that `source` hands out, 0 at
    // its end. The caller moves its read position to the sentence's end
    // afterwards, so the engine keeps nothing it read past it.
    virtual HRESULT FindSentenceEnd(IDispatch* source, LONG reserved, LONG* length) = 0;
};

COM_INTERFACE_TABLE(ISentenceScanner, COM_METHOD(1, FindSentenceEnd, 3));

class ISentenceScanner2 : public IDispatch {
public:
    DECLARE_INTERFACE_ID(ISentenceScanner2, IDispatch, "{CFF7B34E-B5F9-449B-81DA-2C8978CB4367}");

    // Slot 7: as ISentenceScanner's, with an ITranslationError for errors.
    virtual HRESULT FindSentenceEnd(IDispatch* source, LONG reserved, IDispatch* errorSink,
                                    LONG* length) = 0;
};

COM_INTERFACE_TABLE(ISentenceScanner2, COM_METHOD(1, FindSentenceEnd, 4));

class ISentenceScanner3 : public ISentenceScanner2 {
public:
    DECLARE_INTERFACE_ID(ISentenceScanner3, ISentenceScanner2,
                         "{CFF7B34F-B5F9-449B-81DA-2C8978CB4367}");

    // Slot 8: reads `source` to its end and gives every sentence's end offset
    // (VT_ARRAY | VT_UI4). `limit` is the engine's own business.
    virtual HRESULT FindAllSentenceEnds(IDispatch* source, LONG reserved, IDispatch* errorSink,
                                        LONG limit, VARIANT* ends) = 0;
};

COM_INTERFACE_TABLE(ISentenceScanner3, COM_METHOD(2, FindAllSentenceEnds, 5));
