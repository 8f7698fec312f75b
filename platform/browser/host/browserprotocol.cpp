#include "platform/browser/host/browserprotocol.h"

#include <QJsonDocument>

// The extension's protocol.json, as the build found it.
extern const char* const kProtocolDefinition;

namespace {

bool hasType(const QJsonValue& value, const QString& type) {
    if (type == "any")
        return !value.isUndefined();
    if (type == "string")
        return value.isString();
    if (type == "integer")
        return value.isDouble() && value.toDouble() == double(value.toInteger());
    if (type == "boolean")
        return value.isBool();
    if (type == "object")
        return value.isObject();
    if (type == "array")
        return value.isArray();
    return false;
}

// Each field of `fields` ("name" or optional "name?") with its type.
std::string checkFields(const QJsonObject& fields, const QJsonObject& object) {
    for (auto field = fields.begin(); field != fields.end(); ++field) {
        QString name = field.key();
        const bool optional = name.endsWith('?');
        if (optional)
            name.chop(1);
        const QJsonValue value = object.value(name);
        if (value.isUndefined() && optional)
            continue;
        if (!hasType(value, field.value().toString()))
            return "field '" + name.toStdString() + "' is not " +
                   field.value().toString().toStdString();
    }
    return {};
}

} // namespace

const BrowserProtocol& BrowserProtocol::Instance() {
    static const BrowserProtocol protocol(
        QJsonDocument::fromJson(QByteArray(kProtocolDefinition)).object());
    return protocol;
}

BrowserProtocol::BrowserProtocol(const QJsonObject& definition) : definition_(definition) {}

qint64 BrowserProtocol::maxBytes(MessageDirection direction) const {
    return definition_["maxBytes"]
        .toObject()[direction == MessageDirection::ToHost ? "toHost" : "toBrowser"]
        .toInteger();
}

std::string BrowserProtocol::check(MessageDirection direction, const QJsonObject& message) const {
    const QJsonValue type = message.value("type");
    if (!type.isString())
        return "no message type";
    const QJsonObject messages =
        definition_[direction == MessageDirection::ToHost ? "toHost" : "toBrowser"].toObject();
    if (!messages.contains(type.toString()))
        return "unknown message type '" + type.toString().toStdString() + "'";
    return checkFields(messages[type.toString()].toObject(), message);
}

std::string BrowserProtocol::checkRequest(const QString& op, const QJsonObject& args) const {
    const QJsonObject requests = definition_["requests"].toObject();
    if (!requests.contains(op))
        return "unknown request '" + op.toStdString() + "'";
    return checkFields(requests[op].toObject()["args"].toObject(), args);
}

std::string BrowserProtocol::checkValue(const QString& op, const QJsonValue& value) const {
    const QJsonObject request = definition_["requests"].toObject()[op].toObject();
    if (!hasType(value, request["value"].toString()))
        return "the answer to '" + op.toStdString() + "' is not " +
               request["value"].toString().toStdString();
    const QJsonObject fields = definition_["values"].toObject()[op].toObject();
    return fields.isEmpty() ? std::string() : checkFields(fields, value.toObject());
}

std::string ReadMessage(const std::string& frame, MessageDirection direction,
                        QJsonObject& message) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray::fromRawData(frame.data(), qsizetype(frame.size())), &error);
    if (error.error != QJsonParseError::NoError)
        return "not JSON: " + error.errorString().toStdString();
    if (!document.isObject())
        return "not a JSON object";
    message = document.object();
    return BrowserProtocol::Instance().check(direction, message);
}
