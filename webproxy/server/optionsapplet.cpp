/*
 * Finds and starts the options program, and makes the token that the options link carries.
 * OpenOptions calls the current starter, which is startOptionsProgram until
 * SetOptionsAppletStarter replaces it; starterLock guards that exchange. The default starter asks
 * OptionsProgramPath on each call, so a program installed later is found without a restart.
 */
#include "webproxy/server/optionsapplet.h"

#include "platform/com/classregistration.h"
#include "platform/com/guid.h"
#include "platform/com/localservercommand.h"
#include "platform/registry/scopedkey.h"
#include "platform/win/hresult.h"
#include "webproxy/server/detachedprogram.h"
#include "webproxy/server/proxyinterfaces.h"

#include <cstdio>
#include <filesystem>
#include <mutex>

namespace {

constexpr const char* kOptionsProgram = "QnPageProxyOptions";

std::string besideIfThere(const std::filesystem::path& program) {
    std::error_code error;
    const std::filesystem::path options = program.parent_path() / kOptionsProgram;
    // With an error code, a missing or unreadable file counts as not there instead of throwing.
    return std::filesystem::is_regular_file(options, error) ? options.string() : std::string();
}

std::string registeredProgram() {
    ScopedKey server;
    if (!server.Open(HKEY_CLASSES_ROOT, ClassKeyName(CLSID_WebTranslatorApp) + u"\\LocalServer32"))
        return {};
    std::optional<std::u16string> command = server.text(u"");
    QString program;
    QStringList arguments;
    // Only the program is used; the arguments are parsed off so that they do not end up in its
    // path.
    if (!command || !ParseLocalServerCommand(*command, program, arguments))
        return {};
    return program.toStdString();
}

void startOptionsProgram() {
    const std::string program = OptionsProgramPath();
    if (program.empty() || !StartDetachedProgram(program, {}))
        std::fprintf(stderr, "web translator: the options window could not be started\n");
}

std::mutex starterLock;
OptionsAppletStarter& starter() {
    static OptionsAppletStarter current = startOptionsProgram;
    return current;
}

} // namespace

void OpenOptions() {
    OptionsAppletStarter start;
    {
        // The starter is copied under the lock and called outside it, so it may take its time or
        // call SetOptionsAppletStarter without a deadlock.
        std::lock_guard lock(starterLock);
        start = starter();
    }
    start();
}

std::string OptionsProgramPath() {
    std::error_code error;
    std::string beside = besideIfThere(std::filesystem::read_symlink("/proc/self/exe", error));
    if (!beside.empty())
        return beside;
    const std::string registered = registeredProgram();
    return registered.empty() ? std::string() : besideIfThere(registered);
}

OptionsAppletStarter SetOptionsAppletStarter(OptionsAppletStarter next) {
    std::lock_guard lock(starterLock);
    OptionsAppletStarter previous = std::move(starter());
    starter() = std::move(next);
    return previous;
}

const std::string& OptionsCommandToken() {
    // Made on the first call and then fixed, a failure included: an empty token stays empty until
    // the process ends.
    static const std::string token = [] {
        GUID g{};
        // Without a random source there is no secret, and nothing is accepted.
        if (FAILED(CoCreateGuid(&g)))
            return std::string();
        // 8 + 4 + 4 digits and eight bytes of two digits make 32, plus the closing zero.
        char text[33];
        std::snprintf(text, sizeof text, "%08x%04x%04x%02x%02x%02x%02x%02x%02x%02x%02x",
                      unsigned(g.Data1), g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2],
                      g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
        return std::string(text);
    }();
    return token;
}
