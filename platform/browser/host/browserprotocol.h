#pragma once
// The message protocol between the extension and the browser host, read
// from the one definition both ends share (extension/protocol.json): the
// messages of each direction with their fields, the requests the host
// makes of the extension with the values they answer, and the limits.

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <string>

enum class MessageDirection { ToHost, ToBrowser };

class BrowserProtocol {
public:
    static const BrowserProtocol& Instance();
    explicit BrowserProtocol(const QJsonObject& definition);

    QString hostName() const { return definition_["host"].toString(); }
    QString extensionOrigin() const {
        return "chrome-extension://" + definition_["extensionId"].toString() + "/";
    }
    // The most bytes one message of that direction may hold.
    qint64 maxBytes(MessageDirection direction) const;

    // Empty when the message fits its type's definition; else why not.
    std::string check(MessageDirection direction, const QJsonObject& message) const;
    // The same for the arguments of a request and for the value its reply carries.
    std::string checkRequest(const QString& op, const QJsonObject& args) const;
    std::string checkValue(const QString& op, const QJsonValue& value) const;

private:
    QJsonObject definition_;
};

// One frame's bytes as a message of that direction: empty and the message
// when it is a JSON object that fits the protocol, else why it is refused.
std::string ReadMessage(const std::string& frame, MessageDirection direction, QJsonObject& message);
