#pragma once
// Another program run by a test, with this process's environment. A child
// still running when the object goes is killed, so a failed test leaves no
// process behind; and the kernel kills it when the thread that started it
// ends in any other way (a crash, a timeout's SIGKILL), so that no orphan
// keeps running or keeps the test's output open.

#include <csignal>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

class ChildProcess {
public:
    struct Options {
        // The child leads a process group of its own, and the whole group is
        // killed with it (a program that starts helpers).
        bool ownGroup = false;
        // Its standard output and error go to this file (appended) instead of
        // the test's: what it leaves running after it cannot hold that open.
        std::string output;
        // What the kernel sends it when the starting thread ends; a program
        // that must take its own children with it is sent SIGTERM.
        int deathSignal = SIGKILL;
    };

    ChildProcess(const std::string& program, const std::vector<std::string>& arguments);
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                 const Options& options);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    // The exit code, or -1 when the child did not start or ended by a signal.
    int wait();
    // The same, or nothing when the child still runs after `timeoutMs`.
    std::optional<int> waitFor(int timeoutMs);

private:
    pid_t pid_ = -1;
    bool ownGroup_ = false;
};
