/*
 * Runs both directions of a JSON message connection over two descriptors. Request files an entry
 * in pending_ under a fresh id, sends the message and waits; the reader thread finds that entry by
 * id in takeReply, fills it and wakes the waiter. Other messages are queued to context_, so the
 * handler runs on that object's thread. When input ends, end() clears connected_, wakes the
 * waiters and queues the ended callback. mutex_ guards connected_, nextId_ and pending_, which
 * both threads use.
 */
#include "platform/browser/host/extensionport.h"

#include "platform/browser/host/browserprotocol.h"
#include "platform/browser/host/messageframing.h"
#include "platform/com/apartment.h"
#include "platform/win/threadhandover.h"

#include <QJsonDocument>

#include <cerrno>
#include <cstdio>
#include <poll.h>
#include <unistd.h>

namespace {

// One write may take only part of the bytes: if 4 of 10 are taken, data moves on by 4 and the loop
// writes the other 6.
bool writeAll(int fd, const QByteArray& bytes) {
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        left -= written;
    }
    return true;
}

// One sum per thread, so adding to it needs no lock.
thread_local std::chrono::duration<double, std::milli> browserTime{0};

void refuse(const std::string& why) {
    std::fprintf(stderr, "browser host: refused a message from the browser: %s\n", why.c_str());
}

} // namespace

ExtensionPort::ExtensionPort(int readFd, int writeFd) : readFd_(readFd), writeFd_(writeFd) {
    // Without a stop pipe both ends stay -1, and readLoop then polls the input alone.
    if (pipe(stopPipe_) != 0)
        stopPipe_[0] = stopPipe_[1] = -1;
}

ExtensionPort::~ExtensionPort() {
    // The byte makes the stop pipe readable and so ends the reader's poll, which has no timeout.
    // It must come before the join.
    if (stopPipe_[1] >= 0)
        (void)::write(stopPipe_[1], "x", 1);
    if (reader_.joinable())
        reader_.join();
    // Closed only after the join, because the reader uses these descriptors until it returns.
    for (int fd : {readFd_, writeFd_, stopPipe_[0], stopPipe_[1]})
        if (fd >= 0)
            ::close(fd);
}

void ExtensionPort::Start(std::function<void(const QJsonObject&)> handler,
                          std::function<void()> ended) {
    handler_ = std::move(handler);
    ended_ = std::move(ended);
    reader_ = std::thread([this] { readLoop(); });
}

double ExtensionPort::BrowserMilliseconds() {
    return browserTime.count();
}

bool ExtensionPort::Connected() const {
    std::lock_guard lock(mutex_);
    return connected_;
}

bool ExtensionPort::Send(const QJsonObject& message) {
    const std::string wrong =
        BrowserProtocol::Instance().check(MessageDirection::ToBrowser, message);
    const QByteArray json = QJsonDocument(message).toJson(QJsonDocument::Compact);
    // The limit applies to the compact JSON before framing; a message of exactly the limit still
    // goes out.
    if (!wrong.empty() ||
        json.size() > BrowserProtocol::Instance().maxBytes(MessageDirection::ToBrowser)) {
        std::fprintf(stderr, "browser host: a message to the browser was not sent: %s\n",
                     wrong.empty() ? "too long" : wrong.c_str());
        return false;
    }
    if (!Connected())
        return false;
    return writeAll(writeFd_, FrameMessage(json));
}

// Failures before the wait return with answered false and a reason in error, so callers must look
// at error and not at the value alone.
ExtensionPort::Reply ExtensionPort::Request(const QString& op, const QJsonObject& args,
                                            DWORD timeout) {
    Reply failed;
    if (std::string wrong = BrowserProtocol::Instance().checkRequest(op, args); !wrong.empty()) {
        failed.error = QString::fromStdString(wrong);
        return failed;
    }
    qint64 id = 0;
    {
        std::lock_guard lock(mutex_);
        if (!connected_) {
            failed.error = "the browser is gone";
            return failed;
        }
        id = nextId_++;
        // The entry must exist before the message is sent: the reply can be read before Send
        // returns, and takeReply drops a reply whose id it can't find.
        pending_[id].waker = CurrentWaker();
    }
    if (!Send(QJsonObject{{"type", "request"}, {"id", id}, {"op", op}, {"args", args}})) {
        std::lock_guard lock(mutex_);
        pending_.erase(id);
        failed.error = "the request was not sent";
        return failed;
    }
    const auto sent = std::chrono::steady_clock::now();
    WaitServingCalls(
        [&] {
            // Evaluated under the lock because the reader thread sets both the reply and
            // connected_.
            std::lock_guard lock(mutex_);
            return pending_[id].reply.has_value() || !connected_;
        },
        timeout);
    std::lock_guard lock(mutex_);
    std::optional<Reply> reply = std::move(pending_[id].reply);
    // Only answered requests count. One sent at 100 ms whose reply was read at 130 ms adds 30; a
    // timeout adds nothing.
    if (reply)
        browserTime += pending_[id].read - sent;
    pending_.erase(id);
    // A reply that came in before the connection ended is still returned; connected_ only chooses
    // the error text when there is none.
    if (!reply) {
        failed.error = connected_ ? "the browser did not answer in time" : "the browser is gone";
        return failed;
    }
    if (reply->error.isEmpty()) {
        if (std::string wrong = BrowserProtocol::Instance().checkValue(op, reply->value);
            !wrong.empty()) {
            refuse(wrong);
            // The reply keeps answered true here; the error alone marks the value as refused.
            reply->error = QString::fromStdString(wrong);
        }
    }
    return *reply;
}

void ExtensionPort::takeReply(const QJsonObject& message,
                              std::chrono::steady_clock::time_point read) {
    std::shared_ptr<Waker> waker;
    {
        std::lock_guard lock(mutex_);
        auto found = pending_.find(message["id"].toInteger());
        if (found == pending_.end())
            return; // late: its request gave up
        Reply reply;
        reply.answered = true;
        reply.value = message.value("value");
        reply.error = message.value("error").toString();
        // A reply with no value field, such as one carrying only an error, yields JSON null rather
        // than undefined.
        if (reply.value.isUndefined())
            reply.value = QJsonValue::Null;
        found->second.reply = std::move(reply);
        found->second.read = read;
        waker = found->second.waker;
    }
    // Woken after the lock is released, so the waiter can take mutex_ at once. The shared pointer
    // keeps the waker alive even if Request has erased its entry.
    if (waker)
        waker->wake();
}

void ExtensionPort::end() {
    std::vector<std::shared_ptr<Waker>> wakers;
    {
        std::lock_guard lock(mutex_);
        if (!connected_)
            return;
        connected_ = false;
        for (auto& [id, pending] : pending_)
            if (pending.waker)
                wakers.push_back(pending.waker);
    }
    for (auto& waker : wakers)
        waker->wake();
    HandedOverCall tellEnded([this] {
        if (ended_)
            ended_();
    });
    // Queued behind the messages read earlier, so the handler sees those before the ended callback
    // runs.
    QMetaObject::invokeMethod(&context_, std::move(tellEnded), Qt::QueuedConnection);
}

void ExtensionPort::readLoop() {
    FrameReader reader(size_t(BrowserProtocol::Instance().maxBytes(MessageDirection::ToHost)));
    char buffer[65536];
    for (;;) {
        pollfd watched[2] = {{readFd_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
        // With one descriptor polled, watched[1].revents keeps its initial 0 and the stop test
        // below stays false.
        if (poll(watched, stopPipe_[0] >= 0 ? 2 : 1, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        // Returns past end(), so destroying the port doesn't queue the ended callback.
        if (watched[1].revents)
            return; // the port is being destroyed
        ssize_t count = ::read(readFd_, buffer, sizeof buffer);
        // Taken before any parsing, so the host's own work on the frames is not counted as the
        // browser's time.
        const auto arrived = std::chrono::steady_clock::now();
        if (count < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (count <= 0)
            break;
        reader.feed(buffer, size_t(count));
        std::string frame;
        FrameReader::Status status;
        // One read can hold several frames or only a piece of one. A message of 100000 bytes needs
        // at least two reads of this 65536-byte buffer.
        while ((status = reader.next(frame)) == FrameReader::Status::Frame) {
            QJsonObject message;
            if (std::string wrong = ReadMessage(frame, MessageDirection::ToHost, message);
                !wrong.empty()) {
                refuse(wrong);
                continue;
            }
            // Handled on this thread, since the thread that queued calls run on may itself be
            // waiting in Request.
            if (message["type"].toString() == "reply") {
                takeReply(message, arrived);
                continue;
            }
            HandedOverCall handle([this, message] {
                if (handler_)
                    handler_(message);
            });
            QMetaObject::invokeMethod(&context_, std::move(handle), Qt::QueuedConnection);
        }
        if (status == FrameReader::Status::Oversized) {
            refuse("a message is longer than the protocol allows; the connection ends");
            break;
        }
    }
    end();
}
