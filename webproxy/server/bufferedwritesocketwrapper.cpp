/*
 * Collects output in a string and sends it through SendAll, which loops until the socket has taken
 * every byte and adds each part to a count kept per descriptor. Write, WriteHeader and Flush share
 * the one buffer, so bytes leave in the order written. The counts belong to the process and
 * outlive a connection, so a descriptor number used again needs ResetBytesSent first.
 */
#include "webproxy/server/bufferedwritesocketwrapper.h"

#include "webproxy/server/proxyexceptions.h"

#include <atomic>
#include <memory>

namespace {

// Descriptors from 0 to this bound are counted; others count as having
// sent, so a connection on one never adds an error page to its answer.
constexpr SOCKET kCountedDescriptors = 1 << 16;

std::atomic<uint64_t>* sentCounts() {
    static std::unique_ptr<std::atomic<uint64_t>[]> counts(
        new std::atomic<uint64_t>[kCountedDescriptors]());
    return counts.get();
}

bool counted(SOCKET socket) {
    return socket >= 0 && socket < kCountedDescriptors;
}

} // namespace

uint64_t BytesSent(SOCKET socket) {
    return counted(socket) ? sentCounts()[socket].load() : UINT64_MAX;
}

void ResetBytesSent(SOCKET socket) {
    if (counted(socket))
        sentCounts()[socket] = 0;
}

void SendAll(SOCKET socket, const char* bytes, size_t count) {
    size_t sent = 0;
    while (sent < count) {
        ssize_t r = send(socket, bytes + sent, count - sent, MSG_NOSIGNAL);
        if (r >= 0) {
            sent += size_t(r);
            // Counted part by part, so the total is right even when a later send throws.
            if (counted(socket))
                sentCounts()[socket] += uint64_t(r);
            continue;
        }
        int error = WSAGetLastError();
        if (error != WSAEWOULDBLOCK && error != WSAEINTR)
            throw SocketException(error);
    }
}

void AbstractBufferedWriteSocketWrapper::Write(const char* bytes, size_t count) {
    buffer_.append(bytes, count);
    if (flushThreshold != 0 && buffer_.size() >= flushThreshold)
        Flush();
}

void AbstractBufferedWriteSocketWrapper::Flush() {
    SendBuffer(buffer_.data(), buffer_.size());
    buffer_.clear();
}

std::string CapitalizeHeaderName(std::string_view name) {
    std::string capitalized(name);
    bool wordStart = true;
    for (char& c : capitalized) {
        // Raises small letters and lowers none, so content-TYPE becomes Content-TYPE.
        if (wordStart && c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        wordStart = c == '-';
    }
    return capitalized;
}

void AbstractBufferedWriteSocketWrapper::WriteHeader(std::string_view name,
                                                     std::string_view value) {
    std::string line = CapitalizeHeaderName(name);
    line += ": ";
    line += value;
    line += "\r\n";
    Write(line);
}

// The flush belongs here and not in the base class, whose destructor runs when this class's
// SendBuffer can no longer be reached. An exception leaving a destructor would end the program,
// hence the catch.
BufferedWriteSocketWrapper::~BufferedWriteSocketWrapper() {
    try {
        Flush();
    } catch (...) {
    }
}

void BufferedWriteSocketWrapper::SendBuffer(const char* bytes, size_t count) {
    SendAll(socket_, bytes, count);
}
