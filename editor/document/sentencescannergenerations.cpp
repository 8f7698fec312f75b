/*
 * Picks one scanner interface when constructed, trying the newest first, and sends each later call
 * to it; an engine offering none is noticed only at the call, not at construction.
 */
#include "editor/document/sentencescannergenerations.h"

#include "platform/com/hresultexception.h"

SentenceScannerGenerations::SentenceScannerGenerations(IDispatch* engine) {
    ComPtr<IDispatch> held(engine);
    if (!held)
        return;
    // Returning at the first match leaves the older pointers empty, which keeps at most one set.
    if ((scanner3 = held.query<ISentenceScanner3>()))
        return;
    if ((scanner2 = held.query<ISentenceScanner2>()))
        return;
    scanner1 = held.query<ISentenceScanner>();
}

LONG SentenceScannerGenerations::FindSentenceEnd(IDispatch* source, IDispatch* errorSink) const {
    LONG length = 0;
    if (scanner3)
        ThrowIfFailed(scanner3->FindSentenceEnd(source, 0, errorSink, &length));
    else if (scanner2)
        ThrowIfFailed(scanner2->FindSentenceEnd(source, 0, errorSink, &length));
    else if (scanner1)
        ThrowIfFailed(scanner1->FindSentenceEnd(source, 0, &length));
    else
        throw HResultException(E_NOINTERFACE);
    return length;
}
