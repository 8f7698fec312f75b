/*
 * Asks the engine for its naming interface and turns a null engine, a missing interface or a
 * failed call into an empty string.
 */
#include "engine/enginepartofspeechname.h"

#include "platform/com/combstr.h"
#include "platform/com/comptr.h"
#include "platform/engine/partofspeechnames.h"

std::u16string GetEnginePartOfSpeechName(IDispatch* engine, LONG partOfSpeech) {
    if (!engine)
        return {};
    ComPtr<IPartOfSpeechNames> names;
    // Also guards against a query that reports success without giving a pointer.
    if (FAILED(engine->QueryInterface(IidOf<IPartOfSpeechNames>, names.putVoid())) || !names)
        return {};
    ComBstr name;
    if (FAILED(names->GetPartOfSpeechName(partOfSpeech, name.put())))
        return {};
    return name.str();
}
