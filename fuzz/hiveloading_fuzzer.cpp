// Fuzzes opening a hive file, whatever it holds. Opening must never crash or
// hang, and the hive it gives (the file itself, or a fresh one in place of a
// file it moved aside) must work: a key made and a value set read back, and
// every key and value already there can be listed and deleted. Damage that
// only shows in use may fail one step, which moves the file aside; the fresh
// hive must then do it all.

#include "fuzz/fuzzcheck.h"
#include "platform/registry/hive.h"
#include "platform/registry/registry.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

constexpr const char* kFolderPrefix = "hive-fuzz-";

// Folders of runs whose process is gone: in fork mode the runs that crash,
// time out or are stopped never reach their exit handlers.
void removeFoldersOfEndedRuns(const std::filesystem::path& parent) {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(parent, ignored)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(kFolderPrefix, 0) != 0)
            continue;
        const std::string pid = name.substr(std::strlen(kFolderPrefix));
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        if (!std::filesystem::exists("/proc/" + pid))
            std::filesystem::remove_all(entry.path(), ignored);
    }
}

// A folder of this process's own for the hive file and what is moved aside,
// named by the process so that a later run can tell it was left behind.
const std::filesystem::path& folder() {
    static const std::filesystem::path made = [] {
        const std::filesystem::path parent = std::filesystem::temp_directory_path();
        removeFoldersOfEndedRuns(parent);
        std::filesystem::path name = parent / (kFolderPrefix + std::to_string(getpid()));
        std::error_code ignored;
        std::filesystem::remove_all(name, ignored);
        if (!std::filesystem::create_directory(name, ignored))
            std::abort();
        return name;
    }();
    // Registered once the name is made, so that it runs while the name lives.
    [[maybe_unused]] static const bool removedAtExit =
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(folder(), ignored);
        }) == 0;
    return made;
}

size_t movedAside() {
    size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder()))
        count += entry.path().filename().string().find(".damaged-") != std::string::npos;
    return count;
}

void emptyFolder() {
    for (const auto& entry : std::filesystem::directory_iterator(folder()))
        std::filesystem::remove(entry.path());
}

// Lists every subkey and value of a key, and the keys below it, up to a
// bound. (A hostile file may list a name that folds to another key's: such
// a key does not open by its name, and is passed over.)
void walk(Hive& hive, int64_t key, int depth, int& budget) {
    std::u16string name;
    FILETIME written;
    RegistryValue value;
    for (DWORD i = 0; budget > 0 && hive.enumValue(key, i, name, value) == ERROR_SUCCESS; ++i)
        --budget;
    for (DWORD i = 0; budget > 0 && hive.enumKey(key, i, name, written) == ERROR_SUCCESS; ++i) {
        --budget;
        int64_t subkey = 0;
        if (depth < 8 && hive.openKey(key, {name}, subkey) == ERROR_SUCCESS)
            walk(hive, subkey, depth + 1, budget);
    }
}

// Lists what is there, makes a key, sets and reads a value, and deletes
// everything: the promise broken, or null.
const char* useEverything(Hive& hive) {
    int budget = 2000;
    walk(hive, Hive::kRootKey, 0, budget);
    int64_t key = 0;
    bool created = false;
    if (hive.createKey(Hive::kRootKey, {u"Software", u"Fuzz"}, key, created) != ERROR_SUCCESS)
        return "a key can be made";
    const BYTE number[4] = {1, 2, 3, 4};
    if (hive.setValue(key, u"Number", REG_DWORD, number, 4) != ERROR_SUCCESS)
        return "a value can be set";
    RegistryValue value;
    if (hive.queryValue(key, u"NUMBER", value) != ERROR_SUCCESS || value.type != REG_DWORD ||
        value.data != std::vector<BYTE>(number, number + 4))
        return "a value reads back as it was set";
    if (hive.clearKey(Hive::kRootKey) != ERROR_SUCCESS)
        return "every key can be deleted";
    std::u16string name;
    FILETIME written;
    if (hive.enumKey(Hive::kRootKey, 0, name, written) != ERROR_NO_MORE_ITEMS)
        return "nothing is left after deleting everything";
    return nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    emptyFolder();
    std::filesystem::path file = folder() / "user.db";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    {
        Hive hive(file);
        size_t aside = movedAside();
        const char* broken = useEverything(hive);
        if (broken && movedAside() > aside)
            broken = useEverything(hive);
        FuzzCheck(!broken, broken);
    }
    emptyFolder();
    return 0;
}
