/*
 * Reads and resets the kernel's peak memory figure through /proc, and tells from the build whether
 * that figure can be held to a bound.
 */
#include "platform/testing/residentmemory.h"

#include <fstream>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
// GCC defines this macro under AddressSanitizer; Clang is asked through __has_feature below.
#define MEMORY_QUARANTINED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MEMORY_QUARANTINED 1
#endif
#endif

int64_t PeakResidentBytes(pid_t pid) {
    std::ifstream status(pid == 0 ? std::string("/proc/self/status")
                                  : "/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        // In a line such as "VmHWM:    2048 kB", stoll skips the spaces and stops at the unit;
        // 2048 times 1024 gives 2097152 bytes.
        if (line.rfind("VmHWM:", 0) == 0)
            return int64_t(std::stoll(line.substr(6))) * 1024;
    }
    return -1;
}

void ResetPeakResident() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

bool PeakMemoryBoundsHold() {
#ifdef MEMORY_QUARANTINED
    return false;
#else
    return true;
#endif
}
