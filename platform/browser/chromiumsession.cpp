/*
 * Starts Chromium with a pipe in each direction and exchanges JSON messages with it, each ended by
 * a zero byte. Call sends a command and reads until the answer with its id arrives; events read on
 * the way are queued for WaitForEvent. The other page methods are built on Call and name their
 * target by the session id that attaching returned. Reading happens only inside these calls, and
 * the buffer, the queue and the id counter are unguarded, so one thread at a time may use a
 * session.
 */
#include "platform/browser/chromiumsession.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Follows JavaScript: undefined, null, false, 0 and the empty string are false, while arrays and
// objects are true even when empty.
bool truthy(const QJsonValue& value) {
    if (value.isUndefined() || value.isNull())
        return false;
    if (value.isBool())
        return value.toBool();
    if (value.isDouble())
        return value.toDouble() != 0;
    if (value.isString())
        return !value.toString().isEmpty();
    return true;
}

} // namespace

ChromiumSession::ChromiumSession(const std::string& userDataDir, const std::string& extensionDir) {
    int commands[2], answers[2];
    // Close-on-exec keeps the pipe ends out of the browser except for the copies placed at 3 and
    // 4. On failure pid_ stays -1 and Started() is false.
    if (pipe2(commands, O_CLOEXEC) != 0 || pipe2(answers, O_CLOEXEC) != 0)
        return;
    // Above 4, so that placing one end at 3 or 4 never overwrites the other.
    for (int* end : {&commands[0], &commands[1], &answers[0], &answers[1]}) {
        // Gives the lowest free descriptor from 10 up. Had answers[1] been 3, say, copying
        // commands[0] onto 3 would have destroyed it before its own copy to 4.
        const int moved = fcntl(*end, F_DUPFD_CLOEXEC, 10);
        close(*end);
        *end = moved;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string log = userDataDir + "/chromium.log";
    // The actions run in the order added: standard output must point at the log before standard
    // error is copied from it.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    // The browser reads commands from 3 and writes answers and events to 4.
    posix_spawn_file_actions_adddup2(&actions, commands[0], 3);
    posix_spawn_file_actions_adddup2(&actions, answers[1], 4);
    std::vector<std::string> arguments = {"chromium",
                                          "--headless=new",
                                          "--no-sandbox",
                                          "--disable-gpu",
                                          "--disable-background-networking",
                                          "--disable-component-update",
                                          "--disable-sync",
                                          "--no-first-run",
                                          "--user-data-dir=" + userDataDir,
                                          "--remote-debugging-pipe"};
    if (!extensionDir.empty())
        arguments.push_back("--load-extension=" + extensionDir);
    arguments.push_back("about:blank");
    std::vector<char*> argv;
    // The pointers refer into the strings of `arguments`, which must not change until the browser
    // is spawned.
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    // No accessibility bus: nothing outlives the browser.
    setenv("NO_AT_BRIDGE", "1", 1);
    if (posix_spawnp(&pid_, "chromium", &actions, nullptr, argv.data(), environ) != 0)
        pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The browser has its own copies. If answers[1] stayed open here, read would never report the
    // end of the stream after the browser exits.
    close(commands[0]);
    close(answers[1]);
    toBrowser_ = commands[1];
    fromBrowser_ = answers[0];
}

ChromiumSession::~ChromiumSession() {
    if (toBrowser_ >= 0)
        close(toBrowser_);
    if (fromBrowser_ >= 0)
        close(fromBrowser_);
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        // Allows about 5 seconds (100 waits of 50 ms) for an orderly end.
        for (int i = 0; i < 100 && waitpid(pid_, nullptr, WNOHANG) == 0; ++i)
            QThread::msleep(50);
        // If the loop already collected the process, waitpid now returns -1, not 0, so no SIGKILL
        // is sent to a process id that may have been reused.
        if (waitpid(pid_, nullptr, WNOHANG) == 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
}

bool ChromiumSession::send(const QJsonObject& message) {
    QByteArray bytes = QJsonDocument(message).toJson(QJsonDocument::Compact);
    bytes.append('\0');
    qsizetype at = 0;
    // A pipe may take only part of a message, so writing goes on from where it stopped.
    while (at < bytes.size()) {
        ssize_t written = write(toBrowser_, bytes.constData() + at, size_t(bytes.size() - at));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        at += written;
    }
    return true;
}

// Looks in the buffer before the clock, so a message already read is returned even with no time
// left. One read may bring several messages or part of one; the rest stays in buffer_ for the next
// call.
std::optional<QJsonObject> ChromiumSession::receive(int timeoutMs) {
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const qsizetype end = buffer_.indexOf('\0');
        if (end >= 0) {
            QJsonObject message = QJsonDocument::fromJson(buffer_.left(end)).object();
            buffer_.remove(0, end + 1);
            return message;
        }
        const int left = int(timeoutMs - waited.elapsed());
        if (left <= 0)
            return std::nullopt;
        pollfd readable{fromBrowser_, POLLIN, 0};
        // A timeout or an interrupting signal leads back to the time check above.
        if (poll(&readable, 1, left) <= 0)
            continue;
        char chunk[65536];
        ssize_t count = read(fromBrowser_, chunk, sizeof chunk);
        // End of stream or a read error gives up at once, without using the remaining time.
        if (count <= 0)
            return std::nullopt;
        buffer_.append(chunk, count);
    }
}

QJsonObject ChromiumSession::Call(const QString& method, const QJsonObject& params,
                                  const QString& session, int timeoutMs) {
    const qint64 id = nextId_++;
    QJsonObject command{{"id", id}, {"method", method}, {"params", params}};
    if (!session.isEmpty())
        command["sessionId"] = session;
    if (!Started() || !send(command))
        return {{"error", "the browser is not running"}};
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < timeoutMs) {
        std::optional<QJsonObject> message = receive(int(timeoutMs - waited.elapsed()));
        if (!message)
            break;
        // Events carry a method and answers do not, so this test has to come before the id is
        // compared.
        if (message->contains("method")) {
            keepEvent(std::move(*message));
            continue;
        }
        // If command 5 timed out, its answer may still arrive while command 6 waits; it is dropped
        // here.
        if ((*message)["id"].toInteger() != id)
            continue; // late answers
        if (message->contains("error"))
            return {{"error", (*message)["error"]}};
        return (*message)["result"].toObject();
    }
    return {{"error", "no answer in time"}};
}

void ChromiumSession::keepEvent(QJsonObject event) {
    constexpr size_t kKept = 1000;
    // Bounds the queue to 1000 events at the cost of the oldest, so an event left unclaimed for
    // long can be lost.
    if (events_.size() == kKept)
        events_.pop_front();
    events_.push_back(std::move(event));
}

QJsonObject ChromiumSession::WaitForEvent(const QString& method, const QString& session,
                                          int timeoutMs) {
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        // Takes the oldest match and leaves the others in order. An event without a sessionId
        // reads as an empty string, so an empty `session` selects the browser's own events.
        for (auto event = events_.begin(); event != events_.end(); ++event)
            if ((*event)["method"] == method && (*event)["sessionId"].toString() == session) {
                const QJsonObject params = (*event)["params"].toObject();
                events_.erase(event);
                return params;
            }
        const int left = int(timeoutMs - waited.elapsed());
        if (left <= 0)
            return {};
        std::optional<QJsonObject> message = receive(left);
        if (!message)
            return {};
        // An answer seen here belongs to a command whose Call has already given up, so it is not
        // kept.
        if (message->contains("method"))
            keepEvent(std::move(*message));
    }
}

QString ChromiumSession::AttachServiceWorker(int timeoutMs) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < timeoutMs) {
        // A failed call has no targetInfos and reads as an empty list, which means another try
        // after the pause.
        const QJsonArray targets = Call("Target.getTargets")["targetInfos"].toArray();
        for (const QJsonValue& target : targets) {
            const QJsonObject info = target.toObject();
            if (info["type"] != "service_worker" ||
                !info["url"].toString().startsWith("chrome-extension://"))
                continue;
            const QString session = Call("Target.attachToTarget", {{"targetId", info["targetId"]},
                                                                   {"flatten", true}})["sessionId"]
                                        .toString();
            Call("Runtime.enable", {}, session);
            // The worker can be listed before its script has defined quorinTest. This wait may
            // take 20 seconds by itself, and timeoutMs is checked only between rounds, so the
            // whole can last longer than timeoutMs.
            if (truthy(WaitFor(session, "typeof quorinTest === 'object'", 20000)))
                return session;
        }
        QThread::msleep(100);
    }
    return {};
}

QString ChromiumSession::OpenPage(const QString& url, bool newWindow) {
    const QString target =
        Call("Target.createTarget", {{"url", url}, {"newWindow", newWindow}})["targetId"]
            .toString();
    // With flatten, commands for the page go over the same pipe, marked with this session id.
    const QString session =
        Call("Target.attachToTarget", {{"targetId", target}, {"flatten", true}})["sessionId"]
            .toString();
    Call("Runtime.enable", {}, session);
    return session;
}

QJsonValue ChromiumSession::Evaluate(const QString& session, const QString& expression,
                                     QString* error, int timeoutMs) {
    const QJsonObject result =
        Call("Runtime.evaluate",
             {{"expression", expression}, {"awaitPromise", true}, {"returnByValue", true}}, session,
             timeoutMs);
    // exceptionDetails means that the script threw or its promise was rejected; "error" comes from
    // Call itself. Either way the caller gets the whole reply as JSON text.
    if (result.contains("exceptionDetails") || result.contains("error")) {
        if (error)
            *error = QString::fromUtf8(QJsonDocument(result).toJson(QJsonDocument::Compact));
        return QJsonValue(QJsonValue::Undefined);
    }
    const QJsonObject value = result["result"].toObject();
    // An expression that yields undefined has no "value" in the reply, and is told from a failure
    // only by `error` staying untouched.
    return value.contains("value") ? value["value"] : QJsonValue(QJsonValue::Undefined);
}

QJsonValue ChromiumSession::WaitFor(const QString& session, const QString& expression,
                                    int timeoutMs) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < timeoutMs) {
        // Errors are not asked for: an expression that throws, perhaps because the page is not
        // ready, counts as not yet true and is tried again.
        QJsonValue value = Evaluate(session, expression);
        if (truthy(value))
            return value;
        QThread::msleep(50);
    }
    return QJsonValue(QJsonValue::Undefined);
}

bool ChromiumSession::Screenshot(const QString& session, const std::string& png, int width,
                                 int height) {
    // A scale factor of 1 makes the picture's pixels match the given width and height. The
    // override is not undone here.
    Call("Emulation.setDeviceMetricsOverride",
         {{"width", width}, {"height", height}, {"deviceScaleFactor", 1}, {"mobile", false}},
         session);
    const QByteArray data = QByteArray::fromBase64(
        Call("Page.captureScreenshot", {}, session)["data"].toString().toLatin1());
    QFile file(QString::fromStdString(png));
    // The data is checked before opening, so a failed capture does not truncate an existing file.
    return !data.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}
