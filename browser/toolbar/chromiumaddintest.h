#pragma once
// For the add-ins' tests in Chromium: COM, a profile of the test's own (its
// XDG_CONFIG_HOME), the information store, the browser host and the test's
// own servers and libraries registered as their installers would, and
// Chromium with our extension once the test starts it.

#include "browser/toolbar/toolbartesting.h"
#include "platform/browser/chromiumsession.h"
#include "platform/browser/host/hosttesting.h"
#include "platform/com/apartment.h"
#include "platform/testing/childprocess.h"
#include "platform/testing/tempdir.h"

#include <gtest/gtest.h>

#include <QJsonArray>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

class ChromiumAddinTest : public testing::Test {
protected:
    ChromiumAddinTest(const char* configName, std::vector<std::string> servers,
                      std::vector<std::string> libraries)
        : config_(configName), servers_(std::move(servers)), libraries_(std::move(libraries)) {}

    void SetUp() override {
        CoInitialize(nullptr);
        setenv("XDG_CONFIG_HOME", config_.path().c_str(), 1);
        for (const std::string& server : servers_)
            ASSERT_EQ(ChildProcess(server, {"-RegServer"}).wait(), 0) << server;
        for (const std::string& library : libraries_)
            ASSERT_TRUE(RegisterLibrary(library)) << library;
        std::filesystem::create_directories(config_ / "chromium");
    }
    void TearDown() override {
        chromium_.reset();
        CoUninitialize();
        unsetenv("XDG_CONFIG_HOME");
    }

    // Chromium with the extension in `extensionDir`, its host started.
    void startChromium(const char* extensionDir) {
        chromium_ =
            std::make_unique<ChromiumSession>((config_ / "chromium").string(), extensionDir);
        ASSERT_TRUE(chromium_->Started());
        worker_ = ExtensionWorkerWithHost(*chromium_);
        ASSERT_FALSE(worker_.isEmpty()) << "the extension or its host did not start";
    }

    // Whether the browser's log (where the host writes) came to hold the text.
    bool logShows(const std::string& text) {
        const auto log = config_ / "chromium" / "chromium.log";
        for (int i = 0; i < 1200; ++i) {
            std::ifstream file(log);
            const std::string written{std::istreambuf_iterator<char>(file), {}};
            if (written.find(text) != std::string::npos)
                return true;
            WaitServingCalls([] { return false; }, 50);
        }
        return false;
    }

    // [x, y] of the middle of the element that the expression gives, in the
    // page of the session.
    QJsonArray middleOf(const QString& session, const QString& element) {
        return chromium_
            ->Evaluate(session, QString("(() => { const r = (%1).getBoundingClientRect(); "
                                        "return [r.x + r.width / 2, r.y + r.height / 2]; })()")
                                    .arg(element))
            .toArray();
    }

    // A user's click (the mouse pressed and let go) at [x, y] of the page.
    void clickAt(const QString& session, const QJsonArray& at, const QString& button = "left") {
        for (const char* type : {"mousePressed", "mouseReleased"})
            chromium_->Call(
                "Input.dispatchMouseEvent",
                {{"type", type}, {"x", at[0]}, {"y", at[1]}, {"button", button}, {"clickCount", 1}},
                session);
    }
    // The same in the middle of the element.
    void clickOn(const QString& session, const QString& element, const QString& button = "left") {
        clickAt(session, middleOf(session, element), button);
    }

    TempDir config_;
    std::unique_ptr<ChromiumSession> chromium_;
    QString worker_;

private:
    std::vector<std::string> servers_;
    std::vector<std::string> libraries_;
};
