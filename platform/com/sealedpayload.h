#pragma once
// Payloads too large for a bus message travel as a sealed memory file: the
// sender writes the bytes into a memfd and seals it against every change,
// the receiver maps it read-only. A file without those seals is refused, so
// that a peer can neither change the bytes while they are read nor shrink
// the file under the mapping.

#include <QByteArray>

#include <memory>

// Bytes that arrived: held in the message, or mapped from a sealed file.
class ReceivedPayload {
public:
    ReceivedPayload() = default;
    explicit ReceivedPayload(QByteArray bytes) : bytes_(std::move(bytes)) {}

    // Maps the sealed memory file `fd` (which stays the caller's); false
    // when it is no such file, is larger than `limit` or cannot be mapped.
    bool map(int fd, qsizetype limit);

    const QByteArray& bytes() const { return bytes_; }

private:
    std::shared_ptr<const void> mapping_;
    QByteArray bytes_;
};

// A sealed memory file holding `bytes`, or -1. The caller closes it.
int SealedFileOf(const QByteArray& bytes);
