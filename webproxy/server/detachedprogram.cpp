#include "webproxy/server/detachedprogram.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

void CloseDescriptorsOnExec() {
    if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0)
        return;
    for (int fd = 3, last = int(sysconf(_SC_OPEN_MAX)); fd < last; ++fd)
        fcntl(fd, F_SETFD, FD_CLOEXEC);
}

bool StartDetachedProgram(const std::string& path, const std::vector<std::string>& arguments) {
    if (access(path.c_str(), X_OK) != 0)
        return false;
    // Made before the fork: the child may only make calls that are safe
    // after a fork of a process with threads.
    std::vector<std::string> words = {path};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    sigset_t none;
    sigemptyset(&none);

    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        setsid();
        const pid_t program = fork();
        if (program == 0) {
            // A thread of this process may have blocked or ignored signals
            // that the program needs as they come.
            sigprocmask(SIG_SETMASK, &none, nullptr);
            signal(SIGPIPE, SIG_DFL);
            CloseDescriptorsOnExec();
            execv(argv[0], argv.data());
            _exit(127);
        }
        _exit(program < 0 ? 1 : 0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
