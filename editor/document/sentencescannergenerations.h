#pragma once
// The engine's sentence-end scanner in the newest generation it offers; the
// newest alone scans a whole text at once.

#include "platform/com/comptr.h"
#include "platform/engine/sentencescanner.h"

struct SentenceScannerGenerations {
    explicit SentenceScannerGenerations(IDispatch* engine);

    // The length of the first sentence `source` hands out from its read
    // position (0 at its end); the oldest generation takes no error sink.
    // E_NOINTERFACE without a scanner, and the engine's failures, are thrown
    // as HResultException.
    LONG FindSentenceEnd(IDispatch* source, IDispatch* errorSink) const;

    // At most one of the three is set.
    ComPtr<ISentenceScanner3> scanner3;
    ComPtr<ISentenceScanner2> scanner2;
    ComPtr<ISentenceScanner> scanner1;
};
