// The browser host program as Chromium runs it: started by the extension
// with the extension's origin, its messages on the standard streams.

#include "platform/browser/host/browserprotocol.h"
#include "platform/browser/host/messageframing.h"
#include "platform/testing/tempdir.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include <fstream>

namespace {

// Compact JSON behind its length prefix, as the host expects it on standard input.
QByteArray frame(const QJsonObject& message) {
    return FrameMessage(QJsonDocument(message).toJson(QJsonDocument::Compact));
}

// Runs the built program as a child process and talks to it over its standard streams. A test
// calls start, may write messages, and then reads exitCode, after which the same QProcess can be
// started again.
class HostProgram : public testing::Test {
protected:
    void start(const QStringList& arguments) {
        host_.setProgram(QNBROWSERHOST);
        host_.setArguments(arguments);
        host_.start();
        ASSERT_TRUE(host_.waitForStarted());
    }
    // Announces window 1 with tab 2; the tests that write further messages send this one first.
    void greet() {
        host_.write(frame({{"type", "hello"},
                           {"session", "program test"},
                           {"windows", QJsonArray{QJsonObject{{"window", 1}, {"tab", 2}}}}}));
    }
    // The exit code once the program ended by itself; -1 when it had to be killed.
    int exitCode() {
        if (!host_.waitForFinished(20000)) {
            host_.kill();
            host_.waitForFinished();
            return -1;
        }
        // A crash counts as -1 too, so it cannot pass for an exit code of the program.
        return host_.exitStatus() == QProcess::NormalExit ? host_.exitCode() : -1;
    }

    QProcess host_;
};

TEST_F(HostProgram, OnlyItsExtensionMayStartIt) {
    // Well formed as an origin, but not the one the host compares with. It then exits with 2
    // before setting up its pipes, so standard output must stay empty.
    start({"chrome-extension://abcdefghijklmnopabcdefghijklmnop/"});
    EXPECT_EQ(exitCode(), 2);
    EXPECT_TRUE(host_.readAllStandardOutput().isEmpty());
}

TEST_F(HostProgram, RegServerInstallsTheManifestForTheUsersChromium) {
    TempDir config;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Points the manifest folder into a temporary directory, so the test leaves the user's own
    // Chromium settings alone. It must be set before start and holds for the second start as well.
    environment.insert("XDG_CONFIG_HOME", QString::fromStdString(config.path().string()));
    host_.setProcessEnvironment(environment);
    start({"-RegServer"});
    ASSERT_EQ(exitCode(), 0);
    const auto manifest = config / ("chromium/NativeMessagingHosts/" +
                                    BrowserProtocol::Instance().hostName().toStdString() + ".json");
    std::ifstream file(manifest);
    const QJsonObject written =
        QJsonDocument::fromJson(
            QByteArray::fromStdString(std::string(std::istreambuf_iterator<char>(file), {})))
            .object();
    // The program writes the path it reads from /proc/self/exe, which has symbolic links resolved,
    // so QNBROWSERHOST must be such a path for this to match.
    EXPECT_EQ(written["path"].toString(), QNBROWSERHOST);
    EXPECT_EQ(written["type"].toString(), "stdio");
    EXPECT_EQ(written["allowed_origins"].toArray(),
              QJsonArray{BrowserProtocol::Instance().extensionOrigin()});
    // The slash and the lower case are deliberate: the host takes either prefix and ignores case.
    start({"/unregserver"});
    ASSERT_EQ(exitCode(), 0);
    EXPECT_FALSE(std::filesystem::exists(manifest));
}

TEST_F(HostProgram, ABrowserThatDisconnectsEndsTheHostCleanly) {
    start({BrowserProtocol::Instance().extensionOrigin()});
    greet();
    // Output shows that the host is up and has begun to answer before its input is closed.
    ASSERT_TRUE(host_.waitForReadyRead(20000)) << "the window's toolbar";
    host_.closeWriteChannel();
    EXPECT_EQ(exitCode(), 0);
}

TEST_F(HostProgram, MalformedAndOversizedMessagesAreRefusedWithoutACrash) {
    start({BrowserProtocol::Instance().extensionOrigin()});
    greet();
    // Two bodies that are not valid JSON and one well-formed command for a toolbar this test never
    // learned of. The host has to survive all three to reach the length that follows.
    host_.write(FrameMessage("{\"type\": \"windowOpened\", "));
    host_.write(FrameMessage("\xff\xfe not text"));
    host_.write(frame({{"type", "toolbarCommand"}, {"window", 1}, {"toolbar", 5}, {"command", 9}}));
    const uint32_t tooLong = 0xFFFFFFF0;
    // Four bytes suffice, since a length over the limit is refused without waiting for its body.
    // That ends the connection, and the host still exits with 0.
    host_.write(QByteArray(reinterpret_cast<const char*>(&tooLong), 4));
    EXPECT_EQ(exitCode(), 0);
    const QByteArray errors = host_.readAllStandardError();
    EXPECT_TRUE(errors.contains("refused a message from the browser: not JSON")) << errors.data();
    EXPECT_TRUE(errors.contains("longer than the protocol allows")) << errors.data();
}

} // namespace
