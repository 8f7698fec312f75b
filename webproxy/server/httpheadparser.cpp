/*
 * Turns a stream of bytes into the fields of an HTTPMessage, one line at a time. Feed gathers
 * characters in line_ and at each LF lets takeLine act on the current state, so a line may be
 * split over several calls. The limits count over the whole head, and a refusal is thrown as
 * BadHeadException.
 */
#include "webproxy/server/httpheadparser.h"

#include "webproxy/server/httpmessage.h"
#include "webproxy/server/proxystrings.h"

HTTPHeadParser::HTTPHeadParser(HTTPMessage& message, bool isRequest, HTTPHeadLimits limits)
    : message_(message), isRequest_(isRequest), limits_(limits) {}

// Stops right after the blank line and leaves the rest to the caller: of the 21 bytes "GET /
// HTTP/1.0", CR LF, CR LF, "abc" it uses 18.
size_t HTTPHeadParser::Feed(const char* bytes, size_t count) {
    size_t used = 0;
    while (used < count && state_ != State::Done) {
        char c = bytes[used++];
        // CR, LF and skipped empty lines count too. With the default limit byte 65536 still passes
        // and the next one is refused.
        if (++headBytes_ > limits_.maxHeadBytes)
            throw BadHeadException(431, "Request Header Fields Too Large");
        if (c == '\n') {
            takeLine();
            continue;
        }
        if (c == '\r')
            continue;
        // A zero byte would cut the line short for the servers it goes on to.
        if (c == '\0')
            throw BadHeadException(400, "Bad Request");
        if (line_.size() >= limits_.maxLineBytes) {
            if (state_ == State::FirstLine && isRequest_)
                throw BadHeadException(414, "URI Too Long");
            throw BadHeadException(431, "Request Header Fields Too Large");
        }
        line_.push_back(c);
    }
    return used;
}

void HTTPHeadParser::takeLine() {
    if (line_.empty() && state_ == State::Headers) {
        state_ = State::Done;
        return;
    }
    if (state_ == State::FirstLine) {
        // Empty lines before a request line are tolerated, as servers do.
        if (!line_.empty())
            parseFirstLine();
    } else {
        parseHeaderLine();
    }
    line_.clear();
}

// Splits a response's line the same way: "HTTP/1.1 404 Not Found" gives method "HTTP/1.1", url
// "404" and version "Not Found".
void HTTPHeadParser::parseFirstLine() {
    message_.firstLine = line_;
    state_ = State::Headers;
    size_t space = line_.find(' ');
    if (space == std::string::npos) {
        if (isRequest_)
            throw BadHeadException(400, "Bad Request");
        return;
    }
    message_.method = line_.substr(0, space);
    std::string rest = TrimLeft(line_.substr(space + 1));
    // Noted before the slash is removed, since "GET / HTTP/1.0" leaves an empty url and yet names
    // a target.
    bool hasTarget = !rest.empty();
    message_.originForm = !rest.empty() && rest[0] == '/';
    if (message_.originForm)
        rest.erase(0, 1);
    space = rest.find(' ');
    if (space == std::string::npos) {
        message_.url = TrimRight(rest);
    } else {
        message_.url = rest.substr(0, space);
        message_.version = TrimLeft(rest.substr(space + 1));
    }
    if (isRequest_ && (message_.method.empty() || !hasTarget))
        throw BadHeadException(400, "Bad Request");
}

void HTTPHeadParser::parseHeaderLine() {
    // Lines dropped below for want of a colon or a name count as well.
    if (++headerLines_ > limits_.maxHeaderLines)
        throw BadHeadException(431, "Request Header Fields Too Large");
    size_t colon = line_.find(':');
    if (colon == std::string::npos)
        return;
    std::string name = TrimRight(TrimLeft(line_.substr(0, colon)));
    if (name.empty())
        return;
    ToLower(name);
    std::string value = TrimLeft(line_.substr(colon + 1));
    if (name == "content-length") {
        // Two lengths that differ would let the two ends of the proxy read
        // different messages; a repeated equal one is passed on once.
        const std::string known = message_.GetHeader(name);
        // GetHeader returns an empty string for a missing header and for an empty one, so the
        // count tells them apart: an empty length followed by "5" is refused.
        if (!known.empty() || message_.Headers().count(name)) {
            if (TrimRight(known) != TrimRight(value))
                throw BadHeadException(400, "Bad Request");
            return;
        }
    }
    message_.AddHeader(name, value);
}
