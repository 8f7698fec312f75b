/*
 * Describes a hive file and its "-wal" log by what stat reports, and keeps that description as one
 * line of text in a note beside the hive. WasSoundIn rebuilds the line from the state it is given
 * and compares the text, so one differing number is enough to refuse the note. RememberSoundState
 * does not test Settled itself: the caller has to do so first.
 */
#include "platform/registry/hivefilestate.h"

#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kNoteSuffix = ".sound";
// Leads the note's line, so raising it makes notes written under the earlier number fail to match.
constexpr int kNoteVersion = 1;

std::filesystem::path noteOf(const std::filesystem::path& hive) {
    // Appended to the full name, as in "user.db.sound", so the hive's own extension stays.
    return std::filesystem::path(hive.string() + kNoteSuffix);
}

int64_t nanoseconds(const timespec& time) {
    return int64_t(time.tv_sec) * 1000000000 + time.tv_nsec;
}

std::optional<HiveFileState::Seen> seen(const std::filesystem::path& file) {
    struct stat found {};
    if (stat(file.c_str(), &found) != 0)
        return std::nullopt;
    return HiveFileState::Seen{uint64_t(found.st_dev), uint64_t(found.st_ino),
                               uint64_t(found.st_size), nanoseconds(found.st_mtim),
                               nanoseconds(found.st_ctim)};
}

std::string textOf(const HiveFileState& state) {
    std::ostringstream text;
    text << kNoteVersion;
    // The fixed order, file then log, gives 1 + 2 * 5 = 11 numbers; a change of order would void
    // existing notes.
    for (const HiveFileState::Seen& file : {state.file, state.log})
        text << ' ' << file.device << ' ' << file.inode << ' ' << file.size << ' '
             << file.modifiedNs << ' ' << file.changedNs;
    text << '\n';
    return text.str();
}

} // namespace

std::optional<HiveFileState> HiveFileState::Of(const std::filesystem::path& hive) {
    std::optional<Seen> file = seen(hive);
    if (!file)
        return std::nullopt;
    HiveFileState state{*file, {}};
    std::optional<Seen> log = seen(hive.string() + "-wal");
    if (log && log->size > 0) {
        state.log = *log;
        // SQLite run by root hands the log to the file's owner at every
        // opening, which moves its change time; its writes move the other.
        state.log.changedNs = 0;
    }
    return state;
}

bool HiveFileState::Settled() const {
    timespec now{};
    // The coarse clock moves by ticks, as file times do; a finer clock could run ahead of them and
    // call a state settled too early.
    clock_gettime(CLOCK_REALTIME_COARSE, &now);
    const int64_t tick = nanoseconds(now);
    for (const Seen& seen : {file, log})
        if (seen.modifiedNs >= tick || seen.changedNs >= tick)
            return false;
    return true;
}

void RememberSoundState(const std::filesystem::path& hive, const HiveFileState& state) {
    const std::filesystem::path note = noteOf(hive);
    // Written whole under another name first, so that a reader never meets half a note.
    const std::filesystem::path fresh =
        std::filesystem::path(note.string() + "." + std::to_string(getpid()));
    {
        std::ofstream out(fresh, std::ios::trunc);
        out << textOf(state);
        // On a failed write the earlier note stays in place, since the rename is not reached.
        if (!out.flush())
            return;
    }
    std::error_code error;
    std::filesystem::rename(fresh, note, error);
    if (error)
        std::filesystem::remove(fresh, error);
}

bool WasSoundIn(const std::filesystem::path& hive, const HiveFileState& state) {
    std::ifstream in(noteOf(hive));
    std::string line;
    // getline drops the newline that textOf ends with, so it is put back. A missing or empty note
    // gives false.
    return std::getline(in, line) && line + '\n' == textOf(state);
}

void ForgetSoundState(const std::filesystem::path& hive) {
    std::error_code ignored;
    std::filesystem::remove(noteOf(hive), ignored);
}
