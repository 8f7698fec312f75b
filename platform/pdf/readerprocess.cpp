/*
 * Runs a program with the PDF as its standard input and collects what it writes to its standard
 * output. The PDF is put in a memory file, the program is spawned, its answer is read to the end
 * and then its exit is awaited, with one deadline for reading and waiting together. Only an answer
 * that ended in time, from a process that exited with 0, reaches DecodePageTexts.
 */
#include "platform/pdf/readerprocess.h"

#include "platform/pdf/pagetextframes.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program. The reader inherits the whole environment through
// it.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The answer's own framing and the page lengths on top of the text limit.
constexpr size_t kAnswerLimit = kPageTextLimit + (size_t(64) << 20);

// Owns one file descriptor and closes it when it goes; -1 stands for none. Copying is ruled out
// because two owners would close the same number twice, perhaps after it had been given to another
// file.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    void reset(int fd = -1) {
        if (fd_ >= 0)
            close(fd_);
        fd_ = fd;
    }
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

bool writeAll(int fd, std::string_view bytes) {
    // A write may take only part of the bytes, so the loop goes on with the rest.
    while (!bytes.empty()) {
        ssize_t put = write(fd, bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        bytes.remove_prefix(size_t(put));
    }
    return true;
}

// The PDF as a file the reader reads from the start, without a pipe that
// the library would have to feed while it reads the answer.
int inputFile(std::string_view pdf) {
    Descriptor file(memfd_create("pdf", MFD_CLOEXEC));
    // Writing leaves the file offset at the end, and the reader's duplicate shares that offset.
    // Without the seek it would find no input at all.
    if (file.get() < 0 || !writeAll(file.get(), pdf) || lseek(file.get(), 0, SEEK_SET) != 0)
        return -1;
    return file.release();
}

int millisecondsLeft(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // At most a second at a time, which keeps the value within an int; the caller's loop asks
    // again. With 60000 ms left this gives 1000, and once the deadline has passed 0.
    return left.count() <= 0 ? 0 : int(std::min<long long>(left.count(), 1000));
}

// Reads the answer until the reader closes it, the deadline passes or it
// grows past the limit.
bool readAnswer(int fd, Clock::time_point deadline, std::string& answer) {
    char buffer[1 << 16];
    for (;;) {
        // Checked on every round and not only when poll runs out, since a reader that writes
        // without pause would keep poll ready for ever.
        if (Clock::now() >= deadline)
            return false;
        pollfd wait{fd, POLLIN, 0};
        int ready = poll(&wait, 1, millisecondsLeft(deadline));
        if (ready < 0 && errno != EINTR)
            return false;
        // Zero means the time slice ran out and a negative value an interrupted call; neither says
        // anything about the reader.
        if (ready <= 0)
            continue;
        ssize_t got = read(fd, buffer, sizeof buffer);
        // A read of 0 comes once every write end of the pipe is closed, which can be before the
        // process has ended.
        if (got == 0)
            return true;
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return false;
        }
        if (answer.size() + size_t(got) > kAnswerLimit)
            return false;
        answer.append(buffer, size_t(got));
    }
}

// The reader's exit status once it has ended, killing it at the deadline.
int exitStatus(pid_t pid, Clock::time_point deadline) {
    int status = 0;
    for (;;) {
        // WNOHANG returns at once, so the loop can watch the deadline between its sleeps of a
        // millisecond.
        pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid)
            return status;
        if (ended < 0 && errno != EINTR)
            return -1;
        if (Clock::now() >= deadline) {
            kill(pid, SIGKILL);
            // A killed child still has to be waited for, or it would stay behind as a zombie. Its
            // status no longer matters: too late counts as failed.
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            return -1;
        }
        usleep(1000);
    }
}

} // namespace

std::optional<std::vector<std::string>> ReadInReaderProcess(const std::string& program,
                                                            std::string_view pdf,
                                                            std::chrono::milliseconds limit) {
    const Clock::time_point deadline = Clock::now() + limit;
    Descriptor input(inputFile(pdf));
    int ends[2];
    // If the memory file failed, pipe2 is not called; the two ends may be used only after it has
    // succeeded.
    if (input.get() < 0 || pipe2(ends, O_CLOEXEC) != 0)
        return std::nullopt;
    Descriptor answerEnd(ends[0]);
    Descriptor readerEnd(ends[1]);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The originals are close-on-exec, but the duplicates made by dup2 are not, so the reader
    // keeps just these two and the inherited standard error.
    posix_spawn_file_actions_adddup2(&actions, input.get(), STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, readerEnd.get(), STDOUT_FILENO);
    // Nothing else of this process is the reader's business.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return std::nullopt;
    // Must come before the answer is read: while this process holds a write end itself, the pipe
    // never reports its end and each reading would run into the deadline.
    readerEnd.reset();
    input.reset();

    std::string answer;
    const bool whole = readAnswer(answerEnd.get(), deadline, answer);
    answerEnd.reset();
    // After a failed reading the deadline is now, so a reader that is still running is killed at
    // once. Otherwise it has the rest of its time to exit.
    const int status = exitStatus(pid, whole ? deadline : Clock::now());
    // The test for a negative status comes first because -1 is exitStatus's own sign of failure,
    // not a status the wait macros can take apart. A reader that answered in full and then crashed
    // is refused by WIFEXITED.
    if (!whole || status < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return DecodePageTexts(answer);
}
