/*
 * Keeps a test widget on an STA thread of its own and gives the constructing thread a reference to
 * it. The constructor blocks until the widget is marshalled; the destructor drops the reference
 * while the thread still serves calls, then stops it.
 */
#include "platform/com/apartmentthread.h"

#include "platform/com/interthreadmarshal.h"

#include <future>

ApartmentThread::ApartmentThread(std::u16string name) {
    std::promise<IStream*> marshalled;
    thread_ = std::thread([this, &marshalled, name = std::move(name)] {
        CoInitialize(nullptr);
        waker_ = CurrentWaker();
        ComPtr<TestWidget> widget = MakeComObject<TestWidget>(name);
        IStream* stream = nullptr;
        CoMarshalInterThreadInterfaceInStream(IidOf<ITestWidget>, widget->unknown(), &stream);
        widget = nullptr;
        marshalled.set_value(stream);
        WaitServingCalls([this] { return stop_.load(); });
        CoUninitialize();
    });
    CoGetInterfaceAndReleaseStream(marshalled.get_future().get(), IidOf<ITestWidget>,
                                   widget_.putVoid());
}

ApartmentThread::~ApartmentThread() {
    widget_ = nullptr;
    stop_ = true;
    // Follows the flag, because the sleeping thread checks it when woken.
    waker_->wake();
    thread_.join();
}
