/*
 * Runs work in a forked child, either a function or a program, and reports its exit code. Both
 * ways end in WaitFor, which reaps the child; RunProgram first drains a pipe joined to the child's
 * standard output.
 */
#include "platform/storage/testprocess.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace {

// A signal may interrupt waitpid, so EINTR only repeats the call. A child killed by a signal gives
// -1, like a failed wait.
int WaitFor(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

int RunInChildProcess(const std::function<int()>& work) {
    pid_t pid = fork();
    if (pid < 0)
        return -1;
    // _exit skips the exit handlers and stdio buffers copied from the parent, so buffered test
    // output is not written twice.
    if (pid == 0)
        _exit(work());
    return WaitFor(pid);
}

ProgramResult RunProgram(const std::vector<std::string>& argv) {
    ProgramResult result;
    int pipeFds[2];
    if (argv.empty() || pipe(pipeFds) != 0)
        return result;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        std::vector<char*> args;
        for (const auto& arg : argv)
            args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        // Reached only when execvp fails; the caller then sees exit code 127.
        _exit(127);
    }
    // While the parent held its own write end open, read would never report the end of the output.
    close(pipeFds[1]);
    char buffer[65536];
    ssize_t n;
    // The output is drained before the wait, because a child that fills the pipe blocks until
    // somebody reads. After a failed fork the read ends at once and exitCode stays -1.
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) != 0) {
        if (n > 0)
            result.output.append(buffer, size_t(n));
        else if (errno != EINTR)
            break;
    }
    close(pipeFds[0]);
    if (pid > 0)
        result.exitCode = WaitFor(pid);
    return result;
}

bool ProgramExists(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    // The <= lets an empty last entry be tried as well; an empty entry gives the bare name, which
    // means the current directory.
    for (size_t begin = 0; begin <= folders.size();) {
        size_t end = folders.find(':', begin);
        if (end == std::string::npos)
            end = folders.size();
        std::filesystem::path candidate =
            std::filesystem::path(folders.substr(begin, end - begin)) / name;
        if (access(candidate.c_str(), X_OK) == 0)
            return true;
        begin = end + 1;
    }
    return false;
}
