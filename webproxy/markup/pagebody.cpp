/*
 * Turns the announced body length into a number, accepting plain digits only.
 */
#include "webproxy/markup/pagebody.h"

#include "webproxy/server/httpmessage.h"
#include "webproxy/server/proxystrings.h"

#include <cstdlib>

int64_t ContentLengthOf(const HTTPMessage& response) {
    const std::string length = TrimRight(TrimLeft(response.GetHeader("content-length")));
    // At most 18 digits, so the number fits int64_t without overflow.
    if (length.empty() || length.size() > 18 ||
        length.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return std::strtoll(length.c_str(), nullptr, 10);
}
