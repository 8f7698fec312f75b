#pragma once
// Where the hive files live and the process-wide hives opened from them.
//
// With QN_REGISTRY_DIR set both files are in that folder (tests point it at
// a temporary folder). Otherwise the current user's hive is in the XDG
// configuration folder, and the machine hive in the machine folder, or, where
// that folder is not writable, in a per-user copy beside the user's hive that
// starts as a copy of the machine's file (later changes to the machine's file
// do not reach an existing copy).

#include <filesystem>
#include <functional>

class Hive;

struct HiveFiles {
    std::filesystem::path currentUser;
    std::filesystem::path localMachine;
    // The machine's own file when localMachine is a per-user copy of it.
    std::filesystem::path machineOriginal;
};

inline const std::filesystem::path kMachineHiveFolder = "/var/lib/quorin/registry";

// `environment` reads a variable (null when unset).
HiveFiles LocateHiveFiles(const std::function<const char*(const char*)>& environment,
                          const std::filesystem::path& machineFolder);

// Makes `copy` from `original` when the copy does not exist yet and the
// original does; false when that failed.
bool MakeHiveCopy(const std::filesystem::path& original, const std::filesystem::path& copy);

// The hives of this process, opened at first use and kept until it ends.
Hive& CurrentUserHive();
Hive& LocalMachineHive();
