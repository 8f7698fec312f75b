#pragma once
// The host's end of the native messaging connection with the extension.
// Messages are read on a thread of their own: a reply to one of the host's
// requests goes straight to the request waiting for it, every other message
// reaches the handler on the thread that started the port, in order. A
// message that does not fit the protocol is refused (a line on standard
// error) and the connection goes on; a frame over the size limit, or the
// end of the input, ends it.

#include "platform/win/wintypes.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class Waker;

class ExtensionPort {
public:
    // Takes over both descriptors.
    ExtensionPort(int readFd, int writeFd);
    ~ExtensionPort();
    ExtensionPort(const ExtensionPort&) = delete;
    ExtensionPort& operator=(const ExtensionPort&) = delete;

    // `ended` runs once, when the browser's side has gone.
    void Start(std::function<void(const QJsonObject&)> handler, std::function<void()> ended);
    // False when the message does not fit the protocol or cannot be sent.
    bool Send(const QJsonObject& message);

    struct Reply {
        bool answered = false;
        QJsonValue value;
        QString error; // the extension's, or why the answer was refused
    };
    // Sends the request and waits, serving the thread's COM calls, until
    // its reply comes, the connection ends or `timeout` ms have passed.
    Reply Request(const QString& op, const QJsonObject& args, DWORD timeout);

    bool Connected() const;

    // Milliseconds the thread's requests have waited, in all, from being
    // written to their replies being read: the browser's share of their time.
    static double BrowserMilliseconds();

    static constexpr DWORD kRequestTimeout = 10000;
    // What a page's content script answers: the page's renderer may be busy
    // for long laying out a large page, and its whole markup takes long to give.
    static constexpr DWORD kPageReadTimeout = 120000;

private:
    void readLoop();
    void takeReply(const QJsonObject& message, std::chrono::steady_clock::time_point read);
    void end();

    int readFd_;
    int writeFd_;
    int stopPipe_[2] = {-1, -1};
    QObject context_;
    std::function<void(const QJsonObject&)> handler_;
    std::function<void()> ended_;
    std::thread reader_;

    mutable std::mutex mutex_;
    bool connected_ = true;
    qint64 nextId_ = 1;
    struct Pending {
        std::shared_ptr<Waker> waker;
        std::optional<Reply> reply;
        std::chrono::steady_clock::time_point read;
    };
    std::map<qint64, Pending> pending_;
};
