/*
 * Picks the paths of the two hive files from the environment and the machine folder, then opens
 * each hive once per process. LocateHiveFiles decides the paths, and a non-empty machineOriginal
 * in its answer tells LocalMachineHive to run MakeHiveCopy before it opens the file. That order
 * matters, because MakeHiveCopy leaves a file that already exists at the copy's path as it is.
 */
#include "platform/registry/hivefiles.h"

#include "platform/registry/hive.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

constexpr const char* kUserFile = "user.db";
constexpr const char* kMachineFile = "machine.db";

bool isWritableFolder(const std::filesystem::path& folder) {
    // The result of making the folder is not looked at: is_directory decides, so a folder that was
    // there already and one just made count alike. Asking therefore has a side effect, as a
    // missing folder is created where that is possible.
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return std::filesystem::is_directory(folder, error) && access(folder.c_str(), W_OK) == 0;
}

std::filesystem::path userFolder(const std::function<const char*(const char*)>& environment) {
    const char* config = environment("XDG_CONFIG_HOME");
    std::filesystem::path base;
    // A relative XDG_CONFIG_HOME such as "conf" is passed over like an unset one, and HOME/.config
    // is used.
    if (config && *config == '/') {
        base = config;
    } else {
        const char* home = environment("HOME");
        base = std::filesystem::path(home && *home ? home : "/tmp") / ".config";
    }
    return base / "quorin" / "registry";
}

} // namespace

HiveFiles LocateHiveFiles(const std::function<const char*(const char*)>& environment,
                          const std::filesystem::path& machineFolder) {
    const char* override = environment("QN_REGISTRY_DIR");
    // An empty variable counts as unset. Returning here also means that the machine folder is
    // neither made nor probed.
    if (override && *override)
        return {std::filesystem::path(override) / kUserFile,
                std::filesystem::path(override) / kMachineFile,
                {}};
    std::filesystem::path user = userFolder(environment);
    if (isWritableFolder(machineFolder))
        return {user / kUserFile, machineFolder / kMachineFile, {}};
    return {user / kUserFile, user / kMachineFile, machineFolder / kMachineFile};
}

namespace {

// Copies through SQLite's backup interface rather than file by file, so that committed content
// still in the source's log comes along.
bool backUp(const std::string& sourceUri, const std::filesystem::path& copy) {
    sqlite3* source = nullptr;
    sqlite3* target = nullptr;
    bool copied = false;
    if (sqlite3_open_v2(sourceUri.c_str(), &source, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                        nullptr) == SQLITE_OK &&
        sqlite3_open(copy.c_str(), &target) == SQLITE_OK) {
        sqlite3_busy_timeout(source, 10000);
        if (sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main")) {
            // -1 asks for all pages in one step; anything but SQLITE_DONE means the copy is not
            // whole.
            copied = sqlite3_backup_step(backup, -1) == SQLITE_DONE;
            // Has to come before the closing below: sqlite3_close refuses a connection with an
            // unfinished backup.
            sqlite3_backup_finish(backup);
        }
    }
    // Closing a null handle does nothing, so this also serves when an open failed.
    sqlite3_close(source);
    sqlite3_close(target);
    return copied;
}

} // namespace

bool MakeHiveCopy(const std::filesystem::path& original, const std::filesystem::path& copy) {
    std::error_code error;
    if (std::filesystem::exists(copy, error) || !std::filesystem::exists(original, error))
        return true;
    std::filesystem::create_directories(copy.parent_path(), error);
    // The folder of the original is not ours to write: where SQLite cannot read
    // it without writing beside it, read it as it stands.
    for (const char* mode : {"?mode=ro", "?immutable=1"}) {
        if (backUp("file:" + original.string() + mode, copy))
            return true;
        // A failed try can leave a partial file, which the next call would take for a finished
        // copy.
        std::filesystem::remove(copy, error);
    }
    std::fprintf(stderr, "registry: cannot copy the machine hive %s to %s\n", original.c_str(),
                 copy.c_str());
    return false;
}

namespace {

const HiveFiles& hiveFiles() {
    // Located once, so both hives keep to the same answer even if the environment changes later.
    static const HiveFiles files =
        LocateHiveFiles([](const char* name) { return std::getenv(name); }, kMachineHiveFolder);
    return files;
}

} // namespace

// Never destroyed: other threads may still use them while the process
// exits. What they hold then is noted sound all the same.
Hive& CurrentUserHive() {
    static Hive* hive = [] {
        auto* made = new Hive(hiveFiles().currentUser);
        // The handler runs at exit, when the static is long set, so the call inside it just
        // fetches the hive.
        std::atexit([] { CurrentUserHive().RememberSound(); });
        return made;
    }();
    return *hive;
}

Hive& LocalMachineHive() {
    static Hive* hive = [] {
        const HiveFiles& files = hiveFiles();
        if (!files.machineOriginal.empty())
            MakeHiveCopy(files.machineOriginal, files.localMachine);
        auto* made = new Hive(files.localMachine);
        std::atexit([] { LocalMachineHive().RememberSound(); });
        return made;
    }();
    return *hive;
}
