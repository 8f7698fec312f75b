#pragma once
// A hive file and its pending log as the file system shows them, and a note
// beside the hive of the state in which it was last known to be sound. A
// hive whose files still show that state is the one that was checked (or
// written by us since), so opening it need not check it through again.

#include <cstdint>
#include <filesystem>
#include <optional>

struct HiveFileState {
    // One file; a log that is missing or empty holds nothing and is all
    // zeros, and a log's change time is not kept.
    struct Seen {
        uint64_t device = 0;
        uint64_t inode = 0;
        uint64_t size = 0;
        int64_t modifiedNs = 0;
        int64_t changedNs = 0;
        bool operator==(const Seen&) const = default;
    };
    Seen file;
    Seen log;
    bool operator==(const HiveFileState&) const = default;

    // The state now; none when the hive file cannot be looked at.
    static std::optional<HiveFileState> Of(const std::filesystem::path& hive);
    // File times move only at each tick of the clock: a change made within
    // the tick of the newest time here would leave the state as it is. Once
    // the clock is past every time, any change shows.
    bool Settled() const;
};

// Notes beside the hive that it is sound in `state` (which must be settled);
// when the note cannot be written the hive is simply checked next time.
void RememberSoundState(const std::filesystem::path& hive, const HiveFileState& state);
// Whether the hive was last noted sound in exactly `state`.
bool WasSoundIn(const std::filesystem::path& hive, const HiveFileState& state);
void ForgetSoundState(const std::filesystem::path& hive);
