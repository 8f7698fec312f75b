#pragma once
// A thread in a single-threaded apartment of its own that serves one
// TestWidget until the object goes; the caller gets a proxy of it.

#include "platform/com/apartment.h"
#include "platform/com/testwidget.h"

#include <atomic>
#include <thread>

class ApartmentThread {
public:
    explicit ApartmentThread(std::u16string name = u"thread");
    ~ApartmentThread();
    ApartmentThread(const ApartmentThread&) = delete;
    ApartmentThread& operator=(const ApartmentThread&) = delete;

    // The proxy for the calling apartment.
    ITestWidget* widget() const { return widget_.get(); }

private:
    std::thread thread_;
    std::atomic<bool> stop_{false};
    ComPtr<ITestWidget> widget_;
    std::shared_ptr<Waker> waker_;
};
