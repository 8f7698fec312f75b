/*
 * Prepares engine options for a window; the dictionary check must come first, because it clears
 * the error sink that the last step sets.
 */
#include "windowparts/attacherroralerter.h"

#include "engine/engineoptionsptr.h"
#include "engine/translationjobs.h"
#include "platform/com/comobject.h"
#include "windowparts/enginedictionarycheck.h"
#include "windowparts/errorloggingalerter.h"

void AttachWindowErrorAlerter(IDispatch* options, bool windowsOwn, HWND owner) {
    if (windowsOwn)
        CheckAndReportEngineDictionaries(options, owner);
    TurnOffMarkupOptions(options);
    EngineOptionsPtr(options).SetErrorSink(MakeComObject<ErrorLoggingAlerter>(owner).get());
}
