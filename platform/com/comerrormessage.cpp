/*
 * Looks a failure code up in a fixed table and, when it is not there, formats a text from the
 * number itself.
 */
#include "platform/com/comerrormessage.h"

#include <cstdio>

namespace {

struct SystemMessage {
    uint32_t code;
    const char* text;
};

// The codes are distinct and searched one by one, so the order of the entries does not matter.
constexpr SystemMessage kMessages[] = {
    {0x80004001, "Not implemented"},
    {0x80004002, "No such interface supported"},
    {0x80004003, "Invalid pointer"},
    {0x80004004, "Operation aborted"},
    {0x80004005, "Unspecified error"},
    {0x8000FFFF, "Catastrophic failure"},
    {0x80010108, "The object invoked has disconnected from its clients."},
    {0x8001011F, "This operation returned because the timeout period expired."},
    {0x80020003, "Member not found."},
    {0x80020006, "Unknown name."},
    {0x80020009, "Exception occurred."},
    {0x80040154, "Class not registered"},
    {0x800401F0, "CoInitialize has not been called."},
    {0x800401F3, "Invalid class string"},
    {0x80070005, "Access is denied."},
    {0x8007000E, "Not enough memory resources are available to complete this operation."},
    {0x80070057, "The parameter is incorrect."},
    {0x800706BA, "The RPC server is unavailable."},
    {0x800706BE, "The remote procedure call failed."},
    {0x80080005, "Server execution failed"},
};

} // namespace

std::string ComErrorMessage(HRESULT hr) {
    // As an unsigned number the code compares directly with the table and the range below.
    const uint32_t code = uint32_t(hr);
    for (const SystemMessage& message : kMessages)
        if (message.code == code)
            return message.text;
    // The longest result, "Unknown error 0xFFFFFFFF", takes 25 characters with its terminator.
    char text[40];
    // 0x80040201 gives #1 and 0x8004FFFF gives #65023. 0x80040200 is just outside the range and
    // gives "Unknown error 0x80040200".
    if (code >= 0x80040201 && code <= 0x8004FFFF)
        std::snprintf(text, sizeof text, "IDispatch error #%d", int(code & 0xFFFF) - 0x200);
    else
        std::snprintf(text, sizeof text, "Unknown error 0x%0lX", static_cast<unsigned long>(code));
    return text;
}
