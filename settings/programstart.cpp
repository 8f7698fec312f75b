/*
 * Starts a detached program, then watches it by its process id for a limited time.
 */
#include "settings/programstart.h"

#include "platform/ui/qtext.h"
#include "platform/win/hresult.h"

#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include <cerrno>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Waits for a process that is not our child by its pidfd; one that is gone
// already needs no wait.
void waitForEnd(qint64 pid, int waitMs) {
    const int fd = int(syscall(SYS_pidfd_open, pid_t(pid), 0));
    // A kernel without pidfd_open ends up here too; the start then goes on without any wait.
    if (fd < 0)
        return;
    pollfd ended{fd, POLLIN, 0};
    // A pidfd becomes readable when its process ends. A poll that a signal interrupted is begun
    // again.
    while (poll(&ended, 1, waitMs) < 0 && errno == EINTR) {
    }
    close(fd);
}

} // namespace

bool StartProgramBriefly(const std::string& program, const std::vector<std::string>& arguments,
                         int waitMs, ProgramStartFailure& failure) {
    QProcess process;
    process.setProgram(QStringFromAnsi(program));
    QStringList list;
    for (const std::string& argument : arguments)
        list << QStringFromAnsi(argument);
    process.setArguments(list);
    qint64 pid = 0;
    if (!process.startDetached(&pid)) {
        const QFileInfo file(process.program());
        // The Win32 number is chosen by whether the file exists: one that is there but did not
        // start is reported as access denied.
        failure.number = DWORD(file.exists() ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND);
        failure.text = AnsiFromQString(process.errorString());
        return false;
    }
    // A program still running after `waitMs` counts as started all the same.
    waitForEnd(pid, waitMs);
    return true;
}
