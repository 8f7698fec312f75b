/*
 * Lets processes on one session bus find and drive each other's windows by a number. The owner
 * registers an object path and a service name, both made from the value; a finder asks that
 * service for the window id and notes id and value in foundWindows. Later calls look the value up
 * there to address the owner again, and a call without a proper answer removes the entry. On the
 * owner's side a PublishedWindow, a child object of the widget, ties the names to the window's
 * lifetime.
 */
#include "platform/ui/remotewindows.h"

#include "platform/ui/windowops.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QWidget>

#include <map>

namespace {

const QString kInterface = QStringLiteral("com.varnel.Quorin.Window");

// The value is written as unsigned hex, so 255 ends in Uff and a negative value in its 64-bit
// pattern. The U is needed because a part of a bus name may not begin with a digit.
QString serviceFor(LONG_PTR value) {
    return QStringLiteral("com.varnel.Quorin.Window.U") + QString::number(quint64(value), 16);
}

QString pathFor(LONG_PTR value) {
    return QStringLiteral("/com/varnel/Quorin/Window/U") + QString::number(quint64(value), 16);
}

// The handles found in other processes, with the bus name that answers for each.
std::map<HWND, LONG_PTR>& foundWindows() {
    // Shared without a lock by the finding and calling functions, so they belong on one thread.
    static std::map<HWND, LONG_PTR> found;
    return found;
}

// Answers the bus for one published window by doing the same to it here.
class PublishedWindow : public QDBusVirtualObject {
public:
    PublishedWindow(QWidget* window, LONG_PTR value)
        : QDBusVirtualObject(window), window_(window), value_(value) {}
    // Uses value_ alone: when the window is being destroyed it deletes this child from its own
    // destructor, and window_ is then no longer a whole widget.
    ~PublishedWindow() override {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterObject(pathFor(value_));
        bus.unregisterService(serviceFor(value_));
    }

    QString introspect(const QString&) const override {
        return QStringLiteral(
            "<interface name=\"com.varnel.Quorin.Window\">"
            "<method name=\"WindowId\"><arg type=\"t\" direction=\"out\"/></method>"
            "<method name=\"IsWindow\"><arg type=\"b\" direction=\"out\"/></method>"
            "<method name=\"IsIconic\"><arg type=\"b\" direction=\"out\"/></method>"
            "<method name=\"ShowWindow\"><arg name=\"command\" type=\"i\" direction=\"in\"/>"
            "<arg type=\"b\" direction=\"out\"/></method>"
            "<method name=\"SetForegroundWindow\"><arg type=\"b\" direction=\"out\"/></method>"
            "</interface>");
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        // False leaves the message unhandled, and the caller gets an error in place of a reply.
        if (message.interface() != kInterface)
            return false;
        HWND window = HwndOf(window_);
        const QString& member = message.member();
        QVariant answer;
        // A reply carries exactly one value, which the calling side insists on. IsWindow needs no
        // test: this object is deleted with its window, so an answer at all means that the window
        // is there.
        if (member == QLatin1String("WindowId"))
            answer = quint64(reinterpret_cast<uintptr_t>(window));
        else if (member == QLatin1String("IsWindow"))
            answer = true;
        else if (member == QLatin1String("IsIconic"))
            answer = bool(IsIconic(window));
        else if (member == QLatin1String("ShowWindow") && message.arguments().size() == 1)
            answer = bool(ShowWindow(window, message.arguments().first().toInt()));
        else if (member == QLatin1String("SetForegroundWindow"))
            answer = bool(SetForegroundWindow(window));
        else
            return false;
        connection.send(message.createReply(answer));
        return true;
    }

private:
    QWidget* window_;
    LONG_PTR value_;
};

// The published object withdraws the window's names when it goes, with the
// window or before a new value.
void withdraw(QWidget* window) {
    // Only direct children are searched, so a published widget deeper inside keeps its names. For
    // a window not published this deletes null, which does nothing.
    delete window->findChild<PublishedWindow*>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

void PublishWindowUserData(QWidget* window, LONG_PTR value) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // The old names go before the value is looked at, so 0 withdraws and a window answers for one
    // value at most. Publishing the same value again also needs its path free first.
    withdraw(window);
    if (value == 0)
        return;
    auto* object = new PublishedWindow(window, value);
    // The object is registered before the name, so that a process which sees the name finds
    // something there to answer it.
    if (!bus.registerVirtualObject(pathFor(value), object) ||
        !bus.registerService(serviceFor(value)))
        delete object;
}

HWND FindPublishedWindow(LONG_PTR value) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return nullptr;
    QString service = serviceFor(value);
    QDBusReply<QString> owner = bus.interface()->serviceOwner(service);
    // baseService is this process's own address on the bus, so a window published from here is not
    // returned as a foreign one.
    if (!owner.isValid() || owner.value() == bus.baseService())
        return nullptr;
    QDBusMessage call = QDBusMessage::createMethodCall(service, pathFor(value), kInterface,
                                                       QStringLiteral("WindowId"));
    // Blocks the calling thread until the owner answers, for 5000 ms at most.
    QDBusMessage reply = bus.call(call, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1)
        return nullptr;
    auto window = reinterpret_cast<HWND>(uintptr_t(reply.arguments().first().toULongLong()));
    // This entry is what makes the other functions accept the handle; finding the same window
    // under another value replaces it.
    foundWindows()[window] = value;
    return window;
}

bool IsPublishedWindow(HWND window) {
    return foundWindows().count(window) != 0;
}

std::optional<QVariant> CallPublishedWindow(HWND window, const char* operation,
                                            const QVariantList& arguments) {
    auto found = foundWindows().find(window);
    if (found == foundWindows().end())
        return std::nullopt;
    LONG_PTR value = found->second;
    QDBusMessage call = QDBusMessage::createMethodCall(serviceFor(value), pathFor(value),
                                                       kInterface, QLatin1String(operation));
    call.setArguments(arguments);
    QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
    // An operation the owner does not know or a timeout counts the same as an owner that is gone:
    // the handle is refused until FindPublishedWindow returns it again.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1) {
        foundWindows().erase(window);
        return std::nullopt;
    }
    return reply.arguments().first();
}
