#include "framework/appbase.h"
#include "framework/lateboundcalls.h"
#include "platform/com/apartment.h"

bool AppBase::StartOle() {
    return SUCCEEDED(CoInitializeExIfAvailable(nullptr, COINIT_APARTMENTTHREADED));
}

void AppBase::SuspendClassObjects() {
    CoSuspendClassObjectsIfAvailable();
}
