#pragma once
// The length a response announces for its body.

#include <cstdint>

class HTTPMessage;

// The number in "Content-Length"; -1 without one or for anything but digits.
int64_t ContentLengthOf(const HTTPMessage& response);
