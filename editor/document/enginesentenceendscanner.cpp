/*
 * Copies the text into an in-memory source and lets the engine's scanner report how far the first
 * sentence reaches.
 */
#include "editor/document/enginesentenceendscanner.h"

#include "editor/document/sentencescannergenerations.h"
#include "framework/errorloggingalerter.h"
#include "framework/memorytranslationsource.h"

bool EngineSentenceEndScanner::FindSentenceEnd(std::u16string_view text, uint32_t* length) {
    auto source = MakeComObject<MemoryTranslationSource>(std::u16string(text));
    auto alerter = MakeComObject<ErrorLoggingAlerter>();
    LONG found = SentenceScannerGenerations(engine_.get())
                     .FindSentenceEnd(static_cast<ITranslationSource*>(source.get()),
                                      static_cast<ITranslationError*>(alerter.get()));
    *length = uint32_t(found);
    // A negative result means no end was found; `length` then holds it wrapped to a large unsigned
    // value.
    return found >= 0;
}
