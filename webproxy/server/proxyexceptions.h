#pragma once
// The exceptions the web translator's threads throw by value: failures of
// files, of events, and of the client socket.

#include <string>

// A message text of at most 260 bytes: a longer text keeps its first 257
// bytes followed by "...".
class SyncMessage {
public:
    static constexpr size_t kLimit = 260;
    SyncMessage(const char* text = nullptr);
    SyncMessage(const std::string& text) : SyncMessage(text.c_str()) {}
    const char* c_str() const { return text_; }
    std::string str() const { return text_; }

private:
    char text_[kLimit + 1];
};

class FileException {
public:
    FileException(const char* text, int code) : code(code), message(text) {}
    explicit FileException(const char* text) : FileException(text, 0) {}
    explicit FileException(const SyncMessage& text, int code = 0) : code(code), message(text) {}
    const char* GetText() const { return message.c_str(); }

    int code;
    SyncMessage message;
};

// A file the page pipeline needs is missing.
class FileNotFoundException : public FileException {
public:
    using FileException::FileException;
};

class CreateEventException {};
class SetEventException {};

// A send, receive or close on a connection failed; `error` is the WSAE code.
class SocketException {
public:
    explicit SocketException(int error = 0) : error(error) {}
    int error;
};
