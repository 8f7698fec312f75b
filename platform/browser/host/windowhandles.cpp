#include "platform/browser/host/windowhandles.h"

#include <cstdint>

namespace {

uint64_t fnv1a(const std::string& text) {
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

} // namespace

FrameHandles FrameHandlesOf(const std::string& session, long long windowId) {
    // Positive 31-bit values above the procedure windows' own handles and
    // the X server's window ids; the low four bits tell the windows apart.
    const uint32_t base =
        0x40000000u + uint32_t((fnv1a(session + "/" + std::to_string(windowId)) % 0x3FFFFFF) << 4);
    auto handle = [base](uint32_t offset) {
        return reinterpret_cast<HWND>(uintptr_t(base + offset));
    };
    return {handle(0), handle(1), handle(2)};
}
