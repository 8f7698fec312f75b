#include "platform/com/messagefilter.h"

#include "platform/com/comptr.h"

namespace {

ComPtr<IMessageFilter>& threadFilter() {
    thread_local ComPtr<IMessageFilter> filter;
    return filter;
}

} // namespace

HRESULT CoRegisterMessageFilter(IMessageFilter* filter, IMessageFilter** previous) {
    ComPtr<IMessageFilter>& current = threadFilter();
    if (previous)
        *previous = current.detach();
    current = filter;
    return S_OK;
}

IMessageFilter* CurrentMessageFilter() {
    return threadFilter().get();
}
