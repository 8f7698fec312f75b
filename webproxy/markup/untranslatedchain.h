#pragma once
// For tests, benchmarks and fuzzing: a fetched page through the lower half
// of the untranslated chain (page reader, page source, HTML tokenizer,
// socket consumer writing UTF-8), as the page handlers assemble it.

#include "platform/net/winsock.h"

#include <cstdint>
#include <string>

class HTTPMessage;
class SimpleURLFetcher;
class TokenTextStore;

// Pumps the whole page into `client`. Returns the number of tokens pumped.
uint64_t RunUntranslatedChain(SimpleURLFetcher& fetcher, const HTTPMessage& response,
                              SOCKET client);
