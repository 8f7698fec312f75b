// The typing translator on a virtual X desktop, as a user meets it: the
// hot key pressed with xdotool until the typing window shows, beside
// xdotool pressing a key that does nothing (the key's own cost); and the
// second Enter until the translation has reached the target (an xterm
// whose shell writes what it is given to a file), beside the target's own
// paste of the same text put into the selection by xclip.

#include "bench/pairedbenchmark.h"
#include "platform/com/activation.h"
#include "platform/com/apartment.h"
#include "platform/testing/privatebus.h"
#include "platform/testing/virtualdesktop.h"
#include "platform/win/tickcount.h"
#include "typing/keyrainterfaces.h"
#include "typing/vovurezopreffile.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Until `holds`, looking every millisecond; false after ten seconds.
template <class Holds> bool waitFor(Holds holds) {
    // The steady clock keeps the limit right when the system time is changed. `holds` is asked
    // once before any sleep, so a condition that is already true costs no delay. The limit is
    // looked at only between calls, so a `holds` that blocks can stretch the wait past ten
    // seconds.
    const Clock::time_point start = Clock::now();
    while (!holds()) {
        if (secondsSince(start) > 10)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

uintmax_t sizeOf(const std::filesystem::path& file) {
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(file, error);
    // file_size gives the largest uintmax_t on an error. Taken as it is, no later size could
    // exceed it and untilPasted would wait out its limit, so a file not yet there counts as empty.
    return error ? 0 : size;
}

// Members are destroyed in reverse order: the desktop goes before the bus environment, that before
// the bus daemon, and the home folder last.
class TypingScene {
public:
    bool ready() const { return ready_; }

    TypingScene() {
        if (!VirtualDesktop::Available(true) || !std::filesystem::exists(KEYRA_PROGRAM) ||
            !std::filesystem::exists("/usr/bin/xterm") ||
            !std::filesystem::exists("/usr/bin/xclip"))
            return;
        // Set before anything is started, since child processes inherit the environment as it is
        // at their start.
        setenv("QN_REGISTRY_DIR", (home_ / "registry").c_str(), 1);
        bus_ = std::make_unique<BusEnvironment>(busDaemon_);
        VOVUrezoPrefFile prefs;
        prefs.SetString("CurrentLanguagePair", "English to Japanese");
        prefs.SetLong("WindowPinned", 0);
        VirtualDesktop::Options options;
        options.accessibility = true;
        desktop_ = std::make_unique<VirtualDesktop>(options);
        if (!desktop_->ready())
            return;
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        keyra_ = desktop_->Start(KEYRA_PROGRAM, {"Startup"}).pid();
        out_ = home_ / "pasted.txt";
        // With -icanon the terminal hands over each byte as it comes. "The cat sat." has no line
        // end, so in line mode cat would not get it and the file would not grow.
        terminal_ = desktop_->WaitForWindow(
            desktop_
                ->Start("/usr/bin/xterm", {"-u8", "-title", "target", "-e", "/bin/sh", "-c",
                                           "stty -icanon -echo; cat > " + out_.string()})
                .pid(),
            "target");
        CoInitialize(nullptr);
        // The order matters: the target needs the focus before the hot key is pressed, and hide
        // needs a window to close. Popping up once here also keeps the program's start out of the
        // measured times.
        ready_ = terminal_ != 0 && focusTarget() && popUp() && hide();
    }
    ~TypingScene() {
        // A COM pointer must be released before CoUninitialize; left to the member's own
        // destructor, it would be released after it.
        application_ = nullptr;
        if (desktop_)
            CoUninitialize();
    }

    bool focusTarget() {
        CommandOutput("xdotool windowactivate --sync " + std::to_string(terminal_));
        return desktop_->WaitForActive(terminal_);
    }
    // The hot key, pressed again while the starting program has not taken it.
    bool popUp() {
        return waitFor([&] {
            CommandOutput("xdotool key ctrl+alt+t");
            return desktop_->WaitForWindow(keyra_, "Varnel Ryx Keyra", 1000) != 0;
        });
    }
    bool shown() {
        // xdotool search prints the ids of the windows it finds, so empty output means that none
        // is visible.
        return !CommandOutput("xdotool search --onlyvisible --pid " + std::to_string(keyra_) +
                              " --name 'Varnel Ryx Keyra'")
                    .empty();
    }
    bool hide() {
        CommandOutput("xdotool key Escape");
        return waitFor([&] { return !shown(); });
    }
    // The typing window shows a translation of `text`.
    bool translate(const std::string& text) {
        if (!popUp())
            return false;
        CommandOutput("xdotool type --delay 5 " + ShellQuoted(text));
        CommandOutput("xdotool key Return");
        // The connection is made on the first call and kept for later ones.
        if (!application_ &&
            FAILED(CoCreateInstance(CLSID_KeyraApplication, nullptr, CLSCTX_LOCAL_SERVER,
                                    IidOf<IKeyraApplication>, application_.putVoid())))
            return false;
        return waitFor([&] {
            BSTR translated = nullptr;
            application_->get_TranslatedText(&translated);
            // A null BSTR has length 0 and may be freed, so a call that yields no text just leads
            // to another look.
            const bool done = SysStringLen(translated) > 0;
            SysFreeString(translated);
            return done;
        });
    }
    // Seconds until the target has got more text than it had.
    template <class Act> double untilPasted(Act act) {
        // Read before `act`, so that text arriving while `act` still runs counts as growth. The
        // result includes the time of `act` itself, and after a timeout it is simply the time
        // waited.
        const uintmax_t before = sizeOf(out_);
        const Clock::time_point start = Clock::now();
        act();
        waitFor([&] { return sizeOf(out_) > before; });
        return secondsSince(start);
    }

    TempDir home_{"typing-bench"};
    PrivateBus busDaemon_;
    std::unique_ptr<BusEnvironment> bus_;
    std::unique_ptr<VirtualDesktop> desktop_;
    std::filesystem::path out_;
    uint32_t terminal_ = 0;
    int keyra_ = 0;
    ComPtr<IKeyraApplication> application_;
    bool ready_ = false;
};

// Ended before the program ends, while COM and the desktop are still there.
std::unique_ptr<TypingScene>& theScene() {
    static std::unique_ptr<TypingScene> made;
    return made;
}

// Built on first use, so a run whose filter leaves out both benchmarks starts no desktop. A scene
// that is not ready is kept too, and the next benchmark skips without trying again.
TypingScene& scene() {
    if (!theScene())
        theScene() = std::make_unique<TypingScene>();
    return *theScene();
}

void BM_HotKeyToWindowShown(benchmark::State& state) {
    if (!scene().ready()) {
        state.SkipWithError("the virtual desktop, xterm and xclip come from scripts/install-deps");
        return;
    }
    double ours = 0;
    double keys = 0;
    for (auto _ : state) {
        state.PauseTiming();
        scene().focusTarget();
        state.ResumeTiming();
        Clock::time_point start = Clock::now();
        scene().popUp();
        const double mine = secondsSince(start);
        ours += mine;
        state.SetIterationTime(mine);
        state.PauseTiming();
        // The window has to be gone before the next round, or popUp could find it already showing.
        scene().hide();
        start = Clock::now();
        CommandOutput("xdotool key shift");
        keys += secondsSince(start);
        state.ResumeTiming();
    }
    const double iterations = double(state.iterations());
    // Totals in seconds become milliseconds per iteration: 0.5 s for ours and 0.2 s for the keys
    // over 10 iterations give 50, 20 and 30 beyond.
    state.counters["ours_ms"] = 1000 * ours / iterations;
    state.counters["xdotool_key_ms"] = 1000 * keys / iterations;
    state.counters["beyond_ms"] = 1000 * (ours - keys) / iterations;
}
BENCHMARK(BM_HotKeyToWindowShown)->Iterations(10)->PAIRED_BENCHMARK_OPTIONS;

void BM_SecondEnterToTextInTarget(benchmark::State& state) {
    if (!scene().ready()) {
        state.SkipWithError("the virtual desktop, xterm and xclip come from scripts/install-deps");
        return;
    }
    double ours = 0;
    double targets = 0;
    for (auto _ : state) {
        state.PauseTiming();
        scene().focusTarget();
        if (!scene().translate("The cat sat.")) {
            state.SkipWithError("no translation");
            // SkipWithError does not leave the loop by itself, so the return is needed.
            return;
        }
        state.ResumeTiming();
        // translate has pressed the first Return, so this is the second one.
        const double mine = scene().untilPasted([] { CommandOutput("xdotool key Return"); });
        ours += mine;
        state.SetIterationTime(mine);
        state.PauseTiming();
        // Shift+Insert goes to the active window, so the target has to be in front again.
        scene().focusTarget();
        targets += scene().untilPasted([] {
            // xclip stays in the background to serve the selection; with its output sent to
            // /dev/null it keeps no output of the command open.
            CommandOutput("printf 'The cat sat.' | xclip -selection primary >/dev/null 2>&1");
            CommandOutput("xdotool key shift+Insert");
        });
        state.ResumeTiming();
    }
    const double iterations = double(state.iterations());
    state.counters["ours_ms"] = 1000 * ours / iterations;
    state.counters["target_paste_ms"] = 1000 * targets / iterations;
    state.counters["beyond_ms"] = 1000 * (ours - targets) / iterations;
}
BENCHMARK(BM_SecondEnterToTextInTarget)->Iterations(10)->PAIRED_BENCHMARK_OPTIONS;

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Goes through theScene, not scene, which would build a desktop just to end it when no
    // benchmark had needed one.
    theScene().reset();
    return 0;
}
