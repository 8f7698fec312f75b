#pragma once
// For tests: the extension's end of the host's connection, played by the
// test. It answers the host's requests on a thread of its own from the
// answers the test gives, and keeps every other message for the test.

#include "platform/win/wintypes.h"

#include <QJsonObject>
#include <QJsonValue>

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

class FakeExtension {
public:
    // The descriptors the host reads from and writes to (handed over);
    // FakeExtension keeps the other ends.
    FakeExtension();
    ~FakeExtension();
    FakeExtension(const FakeExtension&) = delete;
    FakeExtension& operator=(const FakeExtension&) = delete;

    int HostReadFd() { return std::exchange(hostRead_, -1); }
    int HostWriteFd() { return std::exchange(hostWrite_, -1); }

    // An answer: the value, or a thrown QString as the extension's error.
    using Answer = std::function<QJsonValue(const QJsonObject& args)>;
    void OnRequest(const QString& op, Answer answer);
    // Starts reading what the host writes.
    void Start();

    void Send(const QJsonObject& message);
    void SendBytes(const QByteArray& bytes);
    // Ends the browser's side: the host reads the end of its input.
    void Close();

    // The next message of that type the host sent (others stay queued),
    // waiting up to `timeout` ms while `pump` runs; none in time.
    std::optional<QJsonObject> WaitFor(const QString& type, DWORD timeout,
                                       const std::function<void()>& pump);
    // The requests of that operation the host made so far.
    std::vector<QJsonObject> Requests(const QString& op) const;
    // Whether the host closed its end.
    bool HostGone() const;

private:
    void readLoop();

    int hostRead_ = -1;
    int hostWrite_ = -1;
    int toHost_ = -1;
    int fromHost_ = -1;
    std::thread reader_;
    mutable std::mutex mutex_;
    std::map<QString, FakeExtension::Answer> answers_;
    std::deque<QJsonObject> received_;
    std::vector<QJsonObject> requests_;
    bool hostGone_ = false;
};
