#pragma once
// Another program run by a test, with this process's environment. A child
// still running when the object goes is killed, so a failed test leaves no
// process behind.

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

class ChildProcess {
public:
    // With `ownGroup` the child leads a process group of its own, and the
    // whole group is killed with it (a program that starts helpers).
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                 bool ownGroup = false);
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
