#pragma once
// Served by the caller: receives the translation.

#include "platform/com/interfacetable.h"
#include "platform/com/variant.h"

class ITranslationSink : public IDispatch {
public:
    DECLARE_INTERFACE_ID(ITranslationSink, IDispatch, "{CFF7B364-B5F9-449B-81DA-2C8978CB4367}");

    // Slot 7: translated text without word records.
    virtual HRESULT WriteCharacters(BSTR text) = 0;
};

COM_INTERFACE_TABLE(ITranslationSink, COM_METHOD(1, WriteCharacters, 1));

// Receives one translated sentence with its word alignment as ten parallel
// VT_ARRAY | VT_UI4 arrays: per dictionary entry its ID (a position in the
// options' dictionary list, 99999 for none) and word length; per source word
// and per target word its start and length (relative to the sentence), part
// of speech and the entry it belongs to.
class IFancyTranslationSink : public IDispatch {
public:
    DECLARE_INTERFACE_ID(IFancyTranslationSink, IDispatch,
                         "{CFF7B32C-B5F9-449B-81DA-2C8978CB4367}");

    // Slot 7.
    virtual HRESULT WriteSentence(VARIANT dictIds, VARIANT dictWordLens, VARIANT sourceStarts,
                                  VARIANT sourceLengths, VARIANT sourcePoses, VARIANT sourceEntries,
                                  VARIANT targetStarts, VARIANT targetLengths, VARIANT targetPoses,
                                  VARIANT targetEntries, INT inputTextConsumed,
                                  BSTR outputText) = 0;
};

COM_INTERFACE_TABLE(IFancyTranslationSink, COM_METHOD(1, WriteSentence, 12));
