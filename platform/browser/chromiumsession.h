#pragma once
// For tests and benchmarks: the user's browser, Chromium, started headless
// with a profile of its own (and, where asked, our extension loaded
// unpacked), driven through the DevTools protocol on its pipe (descriptors
// 3 and 4).

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <deque>
#include <optional>
#include <string>
#include <sys/types.h>

class ChromiumSession {
public:
    // The profile lives in `userDataDir` (where Chromium also looks for
    // native messaging host manifests); its messages go to chromium.log there.
    // Without an extension folder, the browser as a user has it.
    ChromiumSession(const std::string& userDataDir, const std::string& extensionDir = {});
    // Ends the browser.
    ~ChromiumSession();
    ChromiumSession(const ChromiumSession&) = delete;
    ChromiumSession& operator=(const ChromiumSession&) = delete;

    bool Started() const { return pid_ > 0; }

    // The command's result; an object with "error" when it failed or no
    // answer came in time.
    QJsonObject Call(const QString& method, const QJsonObject& params = {},
                     const QString& session = {}, int timeoutMs = 30000);
    // Attaches to the extension's service worker once its script runs; the
    // session, or empty when it never came.
    QString AttachServiceWorker(int timeoutMs = 60000);
    // A new tab (or window) showing the address, attached; its session.
    QString OpenPage(const QString& url, bool newWindow = false);
    // Runs the expression (awaiting a promise it gives, for at most
    // `timeoutMs`); its value, or an undefined value and the error.
    QJsonValue Evaluate(const QString& session, const QString& expression, QString* error = nullptr,
                        int timeoutMs = 30000);
    // Evaluates until the value is truthy; that value, or undefined in time.
    QJsonValue WaitFor(const QString& session, const QString& expression, int timeoutMs = 20000);
    // The next event of that method sent on that session (kept from the
    // moment the browser started), waiting up to `timeoutMs` for it; an
    // empty object when none came. Its "params".
    QJsonObject WaitForEvent(const QString& method, const QString& session, int timeoutMs = 20000);
    // A picture of the page as shown at that size.
    bool Screenshot(const QString& session, const std::string& png, int width, int height);

private:
    bool send(const QJsonObject& message);
    std::optional<QJsonObject> receive(int timeoutMs);
    void keepEvent(QJsonObject event);

    pid_t pid_ = -1;
    int toBrowser_ = -1;
    int fromBrowser_ = -1;
    QByteArray buffer_;
    std::deque<QJsonObject> events_;
    qint64 nextId_ = 1;
};
