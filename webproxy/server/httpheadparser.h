#pragma once
// Reads an HTTP message head from bytes fed in pieces of any size: the
// first line, then header lines, up to the blank line. Lines end at LF; a
// CR is dropped wherever it stands. The head is bounded in total size, in
// line length and in the number of header lines.

#include <cstddef>
#include <string>

class HTTPMessage;

struct HTTPHeadLimits {
    size_t maxHeadBytes = 64 * 1024;
    size_t maxLineBytes = 16 * 1024;
    size_t maxHeaderLines = 100;
};

// A head the reader refuses, with the status to answer it with: 400 (no
// method or target, a zero byte, two Content-Length headers that differ), 414 (request line too
// long), 431 (a header line, the head or the number of headers over its limit).
class BadHeadException {
public:
    BadHeadException(int status, const char* reason) : status(status), reason(reason) {}
    int status;
    const char* reason;
};

class HTTPHeadParser {
public:
    // `isRequest`: the first line must hold a method and a target.
    HTTPHeadParser(HTTPMessage& message, bool isRequest, HTTPHeadLimits limits = {});

    // Takes bytes until the blank line that ends the head; the number used.
    // Throws BadHeadException.
    size_t Feed(const char* bytes, size_t count);
    bool IsDone() const { return state_ == State::Done; }
    // The line read so far when the peer closed before the blank line.
    const std::string& PendingLine() const { return line_; }

private:
    enum class State { FirstLine, Headers, Done };
    void takeLine();
    void parseFirstLine();
    void parseHeaderLine();

    HTTPMessage& message_;
    bool isRequest_;
    HTTPHeadLimits limits_;
    State state_ = State::FirstLine;
    std::string line_;
    size_t headBytes_ = 0;
    size_t headerLines_ = 0;
};
