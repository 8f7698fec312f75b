#pragma once
// Work the first window needs that the user-interface thread need not do
// itself, done on a thread of its own from the program's start on: the
// settings' hives opened (while the application object is still being
// made), then the image format plugins loaded (reading the first picture
// looks through them all), the list of installed fonts read, and the
// engine's server library mapped. Whichever thread comes first does each;
// the other finds it done, or waits for it under the lock that guards it.

#include <condition_variable>
#include <mutex>
#include <thread>

class StartWarmUp {
public:
    StartWarmUp();
    ~StartWarmUp();
    StartWarmUp(const StartWarmUp&) = delete;
    StartWarmUp& operator=(const StartWarmUp&) = delete;

protected:
    // The application object is made: the rest of the work may begin.
    void ApplicationMade();
    // Waits for the thread; work it has not begun is left undone.
    void EndWarmUp();

private:
    enum class Next { Wait, Go, Stop };

    void run();

    std::mutex mutex_;
    std::condition_variable changed_;
    Next next_ = Next::Wait;
    // Last: started once the fields above exist.
    std::thread thread_;
};
