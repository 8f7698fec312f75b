#pragma once
// Work the first window needs that the user-interface thread need not do
// itself, done on a thread of its own from the program's start on: the
// machine hive opened, the image format plugins loaded (reading the first
// picture looks through them all), the list of installed fonts read, and
// the engine's server library mapped.
// Whichever thread comes first does each; the other finds it done, or waits
// for it under the lock that guards it.

#include <thread>

class StartWarmUp {
public:
    StartWarmUp();
    // Waits for the thread.
    ~StartWarmUp();
    StartWarmUp(const StartWarmUp&) = delete;
    StartWarmUp& operator=(const StartWarmUp&) = delete;

private:
    std::thread thread_;
};
