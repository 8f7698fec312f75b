/*
 * Holds the application's COM start-up steps: entering a single-threaded apartment, suspending
 * class objects and installing the message filter.
 */
#include "framework/appbase.h"
#include "framework/lateboundcalls.h"
#include "framework/myolemessagefilter.h"
#include "platform/com/apartment.h"

bool AppBase::StartOle() {
    // S_FALSE also passes, so a thread already initialized in this mode counts as started.
    return SUCCEEDED(CoInitializeExIfAvailable(nullptr, COINIT_APARTMENTTHREADED));
}

void AppBase::SuspendClassObjects() {
    CoSuspendClassObjectsIfAvailable();
}

void AppBase::InstallMessageFilter() {
    ComPtr<MyOleMessageFilter> filter = MakeComObject<MyOleMessageFilter>();
    ComPtr<IMessageFilter> previous;
    // COM keeps its own reference to the new filter; the previous one is released on return.
    CoRegisterMessageFilter(filter.get(), previous.put());
}
