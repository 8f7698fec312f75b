#pragma once
// Everything the web translator writes to a socket goes through here: a
// buffer that sends in blocks, and the formatting of header lines.

#include "platform/net/winsock.h"

#include <cstdint>
#include <string>
#include <string_view>

// Sends every byte, retrying after an interruption; throws SocketException
// with the WSAE code on any other failure (a peer that has gone, a send
// time-out).
void SendAll(SOCKET socket, const char* bytes, size_t count);

// The bytes sent on a descriptor through SendAll since ResetBytesSent: how
// the connection knows whether its answer has begun.
uint64_t BytesSent(SOCKET socket);
void ResetBytesSent(SOCKET socket);

class AbstractBufferedWriteSocketWrapper {
public:
    AbstractBufferedWriteSocketWrapper() = default;
    virtual ~AbstractBufferedWriteSocketWrapper() = default;
    AbstractBufferedWriteSocketWrapper(const AbstractBufferedWriteSocketWrapper&) = delete;
    AbstractBufferedWriteSocketWrapper&
    operator=(const AbstractBufferedWriteSocketWrapper&) = delete;

    // Appends; sends the whole buffer once it holds `flushThreshold` bytes or
    // more (never, when the threshold is 0).
    void Write(const char* bytes, size_t count);
    void Write(std::string_view bytes) { Write(bytes.data(), bytes.size()); }
    void Flush();
    // "Name: value" and CR LF, with the first letter of the name and every
    // letter after a "-" in capitals.
    void WriteHeader(std::string_view name, std::string_view value);
    void Reserve(size_t capacity) { buffer_.reserve(capacity); }

    // 0: send only on Flush and at destruction.
    size_t flushThreshold = 0;

protected:
    virtual void SendBuffer(const char* bytes, size_t count) = 0;

private:
    std::string buffer_;
};

// The writer of one socket, which it never closes. Destroying it sends what
// is left and swallows a failure to do so.
class BufferedWriteSocketWrapper : public AbstractBufferedWriteSocketWrapper {
public:
    explicit BufferedWriteSocketWrapper(SOCKET socket) : socket_(socket) {}
    ~BufferedWriteSocketWrapper() override;

protected:
    void SendBuffer(const char* bytes, size_t count) override;

private:
    SOCKET socket_;
};

// A header name with the first letter and every letter after "-" in capitals.
std::string CapitalizeHeaderName(std::string_view name);
