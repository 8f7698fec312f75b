#pragma once
// Qt's event queue hands an object from the thread that posts it to the
// thread that takes it under a lock of its own, which ThreadSanitizer cannot
// see (Qt is not built with it). The poster marks the object handed over
// once it is written, the taker marks it taken before it reads it; both do
// nothing in other builds.

#include <utility>

#if defined(__SANITIZE_THREAD__)
#define THREAD_HANDOVER_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define THREAD_HANDOVER_CHECKED 1
#endif
#endif

#ifdef THREAD_HANDOVER_CHECKED
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);

inline void MarkHandedOver(const void* object) {
    __tsan_release(const_cast<void*>(object));
}
inline void MarkTakenOver(const void* object) {
    __tsan_acquire(const_cast<void*>(object));
}
#else
inline void MarkHandedOver(const void*) {}
inline void MarkTakenOver(const void*) {}
#endif

// A function posted to another thread's event loop: handed over where it is
// moved into the queue's slot, taken over where it is called.
template <typename Function> class HandedOverCall {
public:
    explicit HandedOverCall(Function function) : function_(std::move(function)) {
        MarkHandedOver(this);
    }
    HandedOverCall(HandedOverCall&& other) : function_(std::move(other.function_)) {
        MarkHandedOver(this);
    }
    HandedOverCall(const HandedOverCall& other) : function_(other.function_) {
        MarkHandedOver(this);
    }
    // Dropped uncalled on the taking thread too.
    ~HandedOverCall() { MarkTakenOver(this); }
    HandedOverCall& operator=(const HandedOverCall&) = delete;

    auto operator()() {
        MarkTakenOver(this);
        return function_();
    }

private:
    Function function_;
};
