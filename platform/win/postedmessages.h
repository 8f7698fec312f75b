#pragma once
// Counts the window messages posted in the process and those delivered, so
// that a thread that watches for its next work a moment before its event
// loop sleeps (watchbriefly.h) does not watch while a message waits: the
// loop then runs it at once.

#include <cstdint>

void CountPostedMessage();
void CountDeliveredMessage();
// Whether a posted message has not been delivered yet.
bool MessagesWaiting();
