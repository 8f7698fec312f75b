#pragma once
// For tests of the browser host in the test's own process: the host's
// application object, and waits that run its loop meanwhile.

#include <functional>

// Makes the host's application object (once) and joins the thread to an STA.
void StartHostApplication();
// Runs the loop until `done` (at most 10 s); whether it came.
bool WaitUntil(const std::function<bool()>& done);
// Runs the loop a moment.
void PumpOnce();
