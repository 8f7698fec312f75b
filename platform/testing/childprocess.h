#pragma once
// Another program run by a test, with this process's environment. A child
// still running when the object goes is killed, so a failed test leaves no
// process behind.

#include <string>
#include <sys/types.h>
#include <vector>

class ChildProcess {
public:
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    // The exit code, or -1 when the child did not start or ended by a signal.
    int wait();
    // As wait(), but -2 when the child still runs after `milliseconds`.
    int waitFor(int milliseconds);
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
};
