#pragma once
// The peak resident memory of a process, for tests that bound what a piece
// of work may hold.

#include <sys/types.h>

#include <cstdint>

// Bytes (VmHWM); -1 when it cannot be read. Pid 0 is this process.
int64_t PeakResidentBytes(pid_t pid = 0);

// Starts this process's peak afresh from what it holds now.
void ResetPeakResident();

// False where the allocator holds on to freed memory for a while
// (AddressSanitizer's quarantine): a bound on the peak says nothing there.
bool PeakMemoryBoundsHold();
