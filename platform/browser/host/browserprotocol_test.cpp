/*
 * Tests the protocol against the real definition built into the program, not a made-up one, so a
 * change to the definition can fail here too. The first test passes raw text through
 * ReadMessage(), the second calls the checks for requests and answers directly, and the last ties
 * the extension's id to the key in its manifest. An empty string stands for acceptance throughout.
 */
#include "platform/browser/host/browserprotocol.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

// One message and whether ReadMessage() should take it; the name only appears in a failure's
// output.
struct Case {
    const char* name;
    const char* json;
    bool accepted;
};

TEST(BrowserProtocol, MessagesFromTheBrowserAreCheckedAgainstTheDefinition) {
    // Each refused message is wrong in one respect, so a failure points at one rule. The toolbar
    // message is well formed but belongs to the other direction, which shows that the two lists
    // are kept apart.
    const std::vector<Case> cases = {
        {"greeting", R"({"type":"hello","session":"s","windows":[]})", true},
        {"reply with a value", R"({"type":"reply","id":3,"value":{"a":1}})", true},
        {"reply with an error", R"({"type":"reply","id":3,"error":"gone"})", true},
        {"reply without anything", R"({"type":"reply","id":3})", true},
        {"a field the protocol does not name",
         R"({"type":"windowOpened","window":2,"tab":3,"evil":true})", false},
        {"an optional field's name without its mark", R"({"type":"reply","id":3,"value?":1})",
         false},
        {"missing field", R"({"type":"windowOpened","window":2})", false},
        {"text for a number", R"({"type":"windowClosed","window":"2"})", false},
        {"fraction for a number", R"({"type":"windowClosed","window":2.5})", false},
        {"error that is no text", R"({"type":"reply","id":3,"error":7})", false},
        {"unknown type", R"({"type":"format","window":2})", false},
        {"a type the host sends", R"({"type":"toolbar","window":2,"buttons":[]})", false},
        {"no type", R"({"window":2})", false},
        {"not an object", R"([1,2])", false},
        {"not JSON", R"({"type":"hello",)", false},
    };
    for (const Case& c : cases) {
        QJsonObject message;
        std::string refused = ReadMessage(c.json, MessageDirection::ToHost, message);
        // The reason is printed as well, which for a message wrongly refused tells which field or
        // type was at fault.
        EXPECT_EQ(refused.empty(), c.accepted) << c.name << ": " << refused;
    }
}

TEST(BrowserProtocol, RequestsAndTheirAnswersHaveTheirShapes) {
    const BrowserProtocol& protocol = BrowserProtocol::Instance();
    EXPECT_EQ(protocol.checkRequest("frame.selection", {{"tab", 1}, {"frame", 0}}), "");
    // A missing argument and, below, an extra one are both refused: the arguments have to match
    // the definition exactly.
    EXPECT_NE(protocol.checkRequest("frame.selection", {{"tab", 1}}), "");
    EXPECT_NE(protocol.checkRequest("page.delete", {}), "");
    EXPECT_NE(protocol.checkRequest("frame.selection", {{"tab", 1}, {"frame", 0}, {"all", true}}),
              "")
        << "an argument the protocol does not name";
    EXPECT_EQ(protocol.checkValue("frame.selection", QJsonObject{{"type", "Text"}, {"text", "x"}}),
              "");
    EXPECT_NE(protocol.checkValue("frame.selection", QJsonObject{{"type", "Text"}}), "");
    EXPECT_NE(protocol.checkValue("frame.selection",
                                  QJsonObject{{"type", "Text"}, {"text", "x"}, {"html", "<b>"}}),
              "")
        << "a value's field the protocol does not name";
    // An object where a list is expected fails on its type, before any field is looked at.
    EXPECT_NE(protocol.checkValue("frame.children", QJsonObject{}), "");
    EXPECT_EQ(protocol.checkValue("frame.children", QJsonArray{1, 2}), "");
    const QJsonObject frame{{"tagName", "IFRAME"}, {"name", "n"}, {"src", "a.html"}};
    EXPECT_EQ(protocol.checkValue("frame.elements", QJsonArray{frame, frame}), "");
    // An empty list has no item to fail, so a page without such elements is a valid answer.
    EXPECT_EQ(protocol.checkValue("frame.elements", QJsonArray{}), "");
    EXPECT_NE(protocol.checkValue("frame.elements", QJsonArray{frame, 3}), "") << "not an object";
    QJsonObject nameless = frame;
    nameless.remove("name");
    // The sound first item does not cover for the second: the items are checked one by one up to
    // the first that fails.
    EXPECT_NE(protocol.checkValue("frame.elements", QJsonArray{frame, nameless}), "");
    EXPECT_EQ(protocol.checkValue("menu.show", 3), "");
    EXPECT_NE(protocol.checkValue("menu.show", "3"), "");
    EXPECT_EQ(protocol.extensionOrigin(), "chrome-extension://diiiigkakfhilcmaadgfijjkcfcmlilp/");
    // Pins the limit to 1048576 bytes, so changing it in the definition means changing it here.
    EXPECT_EQ(protocol.maxBytes(MessageDirection::ToBrowser), 1024 * 1024);
}

} // namespace

namespace {

// The extension's id follows from the key in its manifest: the first half
// of the key's SHA-256, each hex digit written as a letter from 'a'.
TEST(BrowserProtocol, TheExtensionIdIsTheOneItsManifestKeyGives) {
    // Read from the source of the extension through a path set by the build; without the file the
    // test stops here, as there is no key to compare.
    QFile file(EXTENSION_DIR "/manifest.json");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The hash is taken over the decoded bytes of the key, not over its Base64 text, which would
    // give another id.
    const QByteArray key = QByteArray::fromBase64(
        QJsonDocument::fromJson(file.readAll()).object()["key"].toString().toLatin1());
    const QByteArray hash = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex();
    QString id;
    // 32 of the 64 hex digits are used. Each is read as a number and added to 'a': '0' becomes
    // 'a', 'c' (12) becomes 'm' and 'f' (15) becomes 'p', so the id has only letters from a to p.
    for (char digit : hash.left(32))
        id += QChar('a' + QByteArray(1, digit).toInt(nullptr, 16));
    EXPECT_EQ(BrowserProtocol::Instance().extensionOrigin(), "chrome-extension://" + id + "/");
}

} // namespace
