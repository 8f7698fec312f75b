#include "webproxy/server/optionsapplet.h"

#include "platform/com/guid.h"
#include "platform/win/directories.h"
#include "platform/win/hresult.h"

#include <QProcess>

#include <cstdio>
#include <mutex>

namespace {

// The applet is not the suite's: where no control panel runs it, nothing opens.
void startControlPanelApplet() {
    char directory[1024] = {};
    GetSystemDirectoryA(directory, sizeof directory);
    const std::string applet = std::string(directory) + "\\Varnel Web Translator.cpl";
    QProcess::startDetached(QStringLiteral("control.exe"), {QString::fromLocal8Bit(applet)});
}

std::mutex starterLock;
OptionsAppletStarter& starter() {
    static OptionsAppletStarter current = startControlPanelApplet;
    return current;
}

} // namespace

void OpenOptions() {
    OptionsAppletStarter start;
    {
        std::lock_guard lock(starterLock);
        start = starter();
    }
    start();
}

OptionsAppletStarter SetOptionsAppletStarter(OptionsAppletStarter next) {
    std::lock_guard lock(starterLock);
    OptionsAppletStarter previous = std::move(starter());
    starter() = std::move(next);
    return previous;
}

const std::string& OptionsCommandToken() {
    static const std::string token = [] {
        GUID g{};
        // Without a random source there is no secret, and nothing is accepted.
        if (FAILED(CoCreateGuid(&g)))
            return std::string();
        char text[33];
        std::snprintf(text, sizeof text, "%08x%04x%04x%02x%02x%02x%02x%02x%02x%02x%02x",
                      unsigned(g.Data1), g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2],
                      g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
        return std::string(text);
    }();
    return token;
}
