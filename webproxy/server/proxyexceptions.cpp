/*
 * Copies a message text into its fixed buffer, always zero-terminated, with null taken as an empty
 * text.
 */
#include "webproxy/server/proxyexceptions.h"

#include <cstring>

SyncMessage::SyncMessage(const char* text) {
    if (!text)
        text = "";
    size_t length = std::strlen(text);
    if (length <= kLimit) {
        std::memcpy(text_, text, length + 1);
        return;
    }
    std::memcpy(text_, text, kLimit - 3);
    // Four bytes: the dots and the closing zero.
    std::memcpy(text_ + kLimit - 3, "...", 4);
}
