/*
 * Plays the browser's end of the connection over two pipes. The reader thread takes each frame the
 * host writes: requests are recorded and answered through the function set for their op, and other
 * messages go into received_ for WaitFor to pick up. Descriptors are handed to the host first,
 * then Start begins reading. mutex_ guards the answers, the recorded messages and the sending
 * descriptor, which the test's thread and the reader share.
 */
#include "platform/browser/host/fakeextension.h"

#include "platform/browser/host/messageframing.h"
#include "platform/win/tickcount.h"

#include <QJsonDocument>

#include <fcntl.h>
#include <unistd.h>

FakeExtension::FakeExtension() {
    int toHost[2], fromHost[2];
    // Close-on-exec keeps a child process from holding a copy of a pipe end, which would hide the
    // end of input from the other side.
    if (pipe2(toHost, O_CLOEXEC) == 0 && pipe2(fromHost, O_CLOEXEC) == 0) {
        hostRead_ = toHost[0];
        toHost_ = toHost[1];
        fromHost_ = fromHost[0];
        hostWrite_ = fromHost[1];
    }
}

// The reader stops only when the host's write end is closed, so the host's port must be destroyed
// before this object or the join waits on.
FakeExtension::~FakeExtension() {
    Close();
    if (reader_.joinable())
        reader_.join();
    for (int fd : {hostRead_, hostWrite_, fromHost_})
        if (fd >= 0)
            ::close(fd);
}

void FakeExtension::OnRequest(const QString& op, Answer answer) {
    std::lock_guard lock(mutex_);
    answers_[op] = std::move(answer);
}

void FakeExtension::Start() {
    reader_ = std::thread([this] { readLoop(); });
}

void FakeExtension::SendBytes(const QByteArray& bytes) {
    // Held for the whole write, so a reply from the reader thread can't land in the middle of
    // bytes the test sends, and Close can't take the descriptor away.
    std::lock_guard lock(mutex_);
    if (toHost_ < 0)
        return;
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        ssize_t written = ::write(toHost_, data, size_t(left));
        if (written <= 0)
            return;
        data += written;
        left -= written;
    }
}

void FakeExtension::Send(const QJsonObject& message) {
    SendBytes(FrameMessage(QJsonDocument(message).toJson(QJsonDocument::Compact)));
}

void FakeExtension::Close() {
    std::lock_guard lock(mutex_);
    if (toHost_ >= 0)
        ::close(toHost_);
    // Marks the end as closed: later sends are dropped, and a second Close does nothing.
    toHost_ = -1;
}

std::optional<QJsonObject> FakeExtension::WaitFor(const QString& type, DWORD timeout,
                                                  const std::function<void()>& pump) {
    const DWORD start = GetTickCount();
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            for (auto it = received_.begin(); it != received_.end(); ++it)
                if ((*it)["type"].toString() == type) {
                    QJsonObject found = *it;
                    received_.erase(it);
                    return found;
                }
        }
        // Tested after the search, so even a timeout of 0 looks through the queue once.
        if (TickDifference(GetTickCount(), start) >= timeout)
            return std::nullopt;
        // Runs without the lock, so the reader can add messages meanwhile.
        if (pump)
            pump();
        else
            usleep(1000);
    }
}

std::vector<QJsonObject> FakeExtension::Requests(const QString& op) const {
    std::lock_guard lock(mutex_);
    std::vector<QJsonObject> found;
    for (const QJsonObject& request : requests_)
        if (request["op"].toString() == op)
            found.push_back(request);
    return found;
}

bool FakeExtension::HostGone() const {
    std::lock_guard lock(mutex_);
    return hostGone_;
}

void FakeExtension::readLoop() {
    // 1 << 24 allows frames of up to 16777216 bytes.
    FrameReader reader(size_t(1) << 24);
    char buffer[65536];
    for (;;) {
        ssize_t count = ::read(fromHost_, buffer, sizeof buffer);
        if (count <= 0)
            break;
        reader.feed(buffer, size_t(count));
        std::string frame;
        while (reader.next(frame) == FrameReader::Status::Frame) {
            QJsonObject message =
                QJsonDocument::fromJson(QByteArray::fromStdString(frame)).object();
            if (message["type"].toString() != "request") {
                std::lock_guard lock(mutex_);
                received_.push_back(message);
                continue;
            }
            // The answer is copied out and called without the lock, so it may use this object's
            // locking methods, and Send below can take the lock itself.
            FakeExtension::Answer answer;
            {
                std::lock_guard lock(mutex_);
                requests_.push_back(message);
                auto found = answers_.find(message["op"].toString());
                if (found != answers_.end())
                    answer = found->second;
            }
            if (!answer)
                continue; // a request left unanswered
            QJsonObject reply{{"type", "reply"}, {"id", message["id"]}};
            try {
                reply["value"] = answer(message["args"].toObject());
            } catch (const QString& error) {
                // A thrown QString becomes the error field, and the reply then has no value field.
                reply["error"] = error;
            }
            Send(reply);
        }
    }
    std::lock_guard lock(mutex_);
    hostGone_ = true;
}
