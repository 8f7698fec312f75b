/*
 * Each call starts a fresh Chromium process, blocks until it ends and hands back what it left: its
 * standard output for a DOM dump, or a picture file for a screenshot. Both public methods go
 * through run(), which fixes the common switches and puts the caller's options and then the URL
 * after them. No browser state is carried from one call to the next, so a repeated try starts from
 * a new profile.
 */
#include "webproxy/markup/headlesschromium.h"

#include "platform/testing/tempdir.h"

#include <QProcess>

#include <filesystem>

std::string HeadlessChromium::run(const std::string& url,
                                  const std::vector<std::string>& options) const {
    // Declared before the process object, so it is destroyed after it and the profile path stays
    // valid while the browser uses it.
    TempDir profile("chromium-profile");
    QProcess browser;
    browser.setProgram("chromium");
    QStringList arguments{"--headless",
                          "--no-sandbox",
                          "--disable-gpu",
                          "--disable-quic",
                          "--no-first-run",
                          "--disable-background-networking",
                          "--disable-component-update",
                          "--disable-sync",
                          QString::fromStdString("--user-data-dir=" + profile.path().string()),
                          "--virtual-time-budget=5000"};
    // Chromium keeps loopback addresses away from a proxy by default; the "<-loopback>" entry
    // takes that exception back. Port 0 adds neither switch.
    if (proxyPort_)
        arguments << QString("--proxy-server=http://127.0.0.1:%1").arg(proxyPort_)
                  << "--proxy-bypass-list=<-loopback>";
    for (const std::string& option : options)
        arguments << QString::fromStdString(option);
    arguments << QString::fromStdString(url);
    browser.setArguments(arguments);
    // The DOM dump comes on standard output, so Chromium's log lines on standard error must not be
    // merged into it.
    browser.setProcessChannelMode(QProcess::SeparateChannels);
    // No accessibility bus: nothing outlives the browser.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("NO_AT_BRIDGE", "1");
    browser.setProcessEnvironment(environment);
    browser.start();
    if (!browser.waitForStarted(30000))
        return {};
    // A start slower than 30 seconds or a run longer than 120 gives an empty string, the same
    // result as a browser that printed nothing. After kill() the second wait lets the process end
    // before its objects go.
    if (!browser.waitForFinished(120000)) {
        browser.kill();
        browser.waitForFinished();
        return {};
    }
    return browser.readAllStandardOutput().toStdString();
}

std::string
HeadlessChromium::DumpDom(const std::string& url,
                          const std::function<bool(const std::string&)>& complete) const {
    // The last dump is returned even when `complete` turned down all eight, so a non-empty result
    // does not prove that the check passed.
    constexpr int kTries = 8;
    std::string dom;
    for (int i = 0; i < kTries; ++i) {
        // A page always dumps at least its <html>.
        dom = run(url, {"--dump-dom"});
        if (!dom.empty() && (!complete || complete(dom)))
            break;
    }
    return dom;
}

bool HeadlessChromium::Screenshot(const std::string& url, const std::string& png, int width,
                                  int height) const {
    // A picture left by an earlier run would make the existence check below succeed without a new
    // one.
    std::filesystem::remove(png);
    run(url, {"--screenshot=" + png,
              "--window-size=" + std::to_string(width) + "," + std::to_string(height)});
    return std::filesystem::exists(png);
}
