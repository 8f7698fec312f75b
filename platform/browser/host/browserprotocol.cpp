/*
 * Checks messages, request arguments and answers against a JSON definition built into the program,
 * so the rules live in data and not in code. ReadMessage() parses the bytes and hands the object
 * to check(), which picks the field list by direction and type; checkRequest() and checkValue()
 * pick theirs by the request's name. All of them end in checkFields() or hasType(), and an empty
 * string means accepted while any other text is the reason for refusal.
 */
#include "platform/browser/host/browserprotocol.h"

#include <QJsonArray>
#include <QJsonDocument>

// The extension's protocol.json, as the build found it.
extern const char* const kProtocolDefinition;

namespace {

// "any" accepts null but not a missing value. A type name not listed here matches nothing, so a
// slip in the definition refuses the field instead of letting it through.
bool hasType(const QJsonValue& value, const QString& type) {
    if (type == "any")
        return !value.isUndefined();
    if (type == "string")
        return value.isString();
    // toInteger() gives 0 for a fraction, so 2.5 compares with 0 and fails, while 2.0 passes as 2.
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

// Each field of `fields` ("name" or optional "name?") with its type, and
// no field they do not name (but `named`, the message's type).
std::string checkFields(const QJsonObject& fields, const QJsonObject& object,
                        const QString& named = {}) {
    for (auto field = fields.begin(); field != fields.end(); ++field) {
        QString name = field.key();
        const bool optional = name.endsWith('?');
        if (optional)
            name.chop(1);
        const QJsonValue value = object.value(name);
        if (value.isUndefined() && optional)
            continue;
        // A required field that is missing arrives here as undefined, which fits no type, and is
        // reported as being of the wrong type.
        if (!hasType(value, field.value().toString()))
            return "field '" + name.toStdString() + "' is not " +
                   field.value().toString().toStdString();
    }
    for (auto field = object.begin(); field != object.end(); ++field) {
        const QString& name = field.key();
        // Both spellings are looked up because the definition keeps the mark in its keys. A name
        // sent with the mark, such as "value?", would match such a key directly and so is ruled
        // out first.
        const bool inProtocol =
            !name.endsWith('?') && (fields.contains(name) || fields.contains(name + '?'));
        if (name != named && !inProtocol)
            return "field '" + name.toStdString() + "' is not in the protocol";
    }
    return {};
}

} // namespace

const BrowserProtocol& BrowserProtocol::Instance() {
    // Parsed once, on first use. A definition that does not parse leaves an empty object, and then
    // each message type and request is unknown.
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
    return checkFields(messages[type.toString()].toObject(), message, "type");
}

std::string BrowserProtocol::checkRequest(const QString& op, const QJsonObject& args) const {
    const QJsonObject requests = definition_["requests"].toObject();
    if (!requests.contains(op))
        return "unknown request '" + op.toStdString() + "'";
    return checkFields(requests[op].toObject()["args"].toObject(), args);
}

// The value's own type is checked first, then its fields if "values" lists the request. A request
// not listed there has only its type checked, so an array's items may be anything.
std::string BrowserProtocol::checkValue(const QString& op, const QJsonValue& value) const {
    const QJsonObject request = definition_["requests"].toObject()[op].toObject();
    if (!hasType(value, request["value"].toString()))
        return "the answer to '" + op.toStdString() + "' is not " +
               request["value"].toString().toStdString();
    const QJsonObject fields = definition_["values"].toObject()[op].toObject();
    if (fields.isEmpty())
        return {};
    // The fields of an array's answer are those of each of its items.
    if (!value.isArray())
        return checkFields(fields, value.toObject());
    for (const QJsonValue& item : value.toArray()) {
        if (!item.isObject())
            return "an item of the answer to '" + op.toStdString() + "' is not an object";
        if (std::string wrong = checkFields(fields, item.toObject()); !wrong.empty())
            return wrong;
    }
    return {};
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
    // Filled in before the check, so the caller's object holds the message even when it is
    // refused; only the returned text tells whether it may be used.
    message = document.object();
    return BrowserProtocol::Instance().check(direction, message);
}
