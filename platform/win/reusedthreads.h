#pragma once
// Threads for short jobs that, once a job is done, wait for the next one
// instead of ending: making a thread can cost more than the job. One set
// for the whole process, the in-process servers it loads included.

#include <cstddef>
#include <functional>

// Runs `work` on a waiting thread, or on a new one; false when no thread
// can be made, and `work` is then dropped without running.
bool RunOnReusedThread(std::function<void()> work);

// Said by a job on a thread of the set once all it has left to do is
// short: the next job handed over is kept a moment for this thread, which
// takes it as it comes back, before another thread is woken or made for
// it. Nothing on other threads. A job the job itself hands over after
// saying so runs on this thread once it returns: it must not wait for it.
void ReusedThreadJobEndsSoon();

// The threads of the set, working or waiting.
size_t ReusedThreadCount();
// How often a waiting thread of the set was woken for a job.
size_t ReusedThreadWakeUps();
