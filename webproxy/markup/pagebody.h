#pragma once
// The length a response announces for its body, and the check that a page
// read to its end was whole.

#include <cstdint>

class CharsetState;
class HTTPMessage;

// The number in "Content-Length"; -1 without one or for anything but digits.
int64_t ContentLengthOf(const HTTPMessage& response);

// Throws SimpleURLFetcher::BrokenResponseException when the reader ended
// before the announced length.
void CheckWholeBody(const CharsetState& reader, int64_t contentLength);
