/*
 * Forwards class creation and ProgID look-up to the one installed source.
 */
#include "engine/engineclasses.h"

#include <atomic>

namespace {

std::atomic<EngineClassSource*> installed{nullptr};

} // namespace

void SetEngineClassSource(EngineClassSource* source) {
    installed = source;
}

HRESULT CreateEngineClassInstance(REFCLSID clsid, REFIID iid, void** object) {
    if (object)
        *object = nullptr;
    // Read once, so the null test and the call use the same source even when another thread
    // installs a different one in between.
    EngineClassSource* source = installed;
    return source ? source->CreateInstance(clsid, iid, object) : REGDB_E_CLASSNOTREG;
}

HRESULT EngineClassIdFromProgId(std::u16string_view progId, CLSID* clsid) {
    EngineClassSource* source = installed;
    return source ? source->ClassIdFromProgId(progId, clsid) : CO_E_CLASSSTRING;
}
