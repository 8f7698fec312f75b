#pragma once
// The error pages of the web translator, in the UI language (0 English,
// 1 Japanese, any other value Spanish), with a real status line.

#include "platform/net/winsock.h"
#include "platform/win/wintypes.h"

#include <string>

enum class ErrorFamily {
    // The web server (or the upstream proxy) could not be reached: it did
    // not answer in time, it refused the connection, its name has no
    // address, or for another reason.
    ConnectionTimedOut,
    ConnectionRefused,
    ServerNotFound,
    ConnectionFailed,
    PageNoLongerCached,
    EngineError,
    EngineNotStarted,
    Generic,
    // The request itself was refused (its status says why).
    Refused,
};

// Thrown to end a request with an error page of this family and status.
class AnswerWithError {
public:
    AnswerWithError(ErrorFamily family, int status) : family(family), status(status) {}
    ErrorFamily family;
    int status;
};

// What could not be reached: its name, and whether it is the upstream proxy.
struct Unreached {
    std::string host;
    bool upstreamProxy = false;
};

// The page as UTF-8. `status` picks the texts of a refused request;
// `engineMessage` is shown (escaped) on an engine error page, what was not
// reached on the pages of a connection.
std::string BuildErrorPage(ErrorFamily family, LONG language, int status = 500,
                           const std::u16string& engineMessage = {},
                           const Unreached& unreached = {});

// The reason phrase of a status the web translator answers with.
const char* StatusReason(int status);

// The status line, a text/html head with the length and "Connection:
// close", and the page. The caller closes the socket.
void WriteErrorPage(SOCKET socket, int status, const std::string& page);
