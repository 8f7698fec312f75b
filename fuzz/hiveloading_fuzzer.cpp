// Fuzzes opening a hive file, whatever it holds. Opening must never crash or
// hang, and the hive it gives (the file itself, or a fresh one in place of a
// file it moved aside) must work: a key made and a value set read back, and
// every key and value already there can be listed and deleted.

#include "fuzz/fuzzcheck.h"
#include "platform/registry/hive.h"
#include "platform/registry/registry.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// A folder of this process's own for the hive file and what is moved aside.
const std::filesystem::path& folder() {
    static const std::filesystem::path made = [] {
        char name[] = "/tmp/hive-fuzz-XXXXXX";
        if (!mkdtemp(name))
            std::abort();
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(folder(), ignored);
        });
        return std::filesystem::path(name);
    }();
    return made;
}

void emptyFolder() {
    for (const auto& entry : std::filesystem::directory_iterator(folder()))
        std::filesystem::remove(entry.path());
}

// Lists every subkey and value of a key, and the keys below it, up to a bound.
void walk(Hive& hive, int64_t key, int depth, int& budget) {
    std::u16string name;
    FILETIME written;
    RegistryValue value;
    for (DWORD i = 0; budget > 0 && hive.enumValue(key, i, name, value) == ERROR_SUCCESS; ++i)
        --budget;
    for (DWORD i = 0; budget > 0 && hive.enumKey(key, i, name, written) == ERROR_SUCCESS; ++i) {
        --budget;
        int64_t subkey = 0;
        FuzzCheck(hive.openKey(key, {name}, subkey) == ERROR_SUCCESS, "a listed key opens");
        if (depth < 8)
            walk(hive, subkey, depth + 1, budget);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    emptyFolder();
    std::filesystem::path file = folder() / "user.db";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    {
        Hive hive(file);
        int budget = 2000;
        walk(hive, Hive::kRootKey, 0, budget);

        int64_t key = 0;
        bool created = false;
        FuzzCheck(hive.createKey(Hive::kRootKey, {u"Software", u"Fuzz"}, key, created) ==
                      ERROR_SUCCESS,
                  "a key can be made");
        const BYTE number[4] = {1, 2, 3, 4};
        FuzzCheck(hive.setValue(key, u"Number", REG_DWORD, number, 4) == ERROR_SUCCESS,
                  "a value can be set");
        RegistryValue value;
        FuzzCheck(hive.queryValue(key, u"NUMBER", value) == ERROR_SUCCESS &&
                      value.type == REG_DWORD &&
                      value.data == std::vector<BYTE>(number, number + 4),
                  "a value reads back as it was set");
        FuzzCheck(hive.clearKey(Hive::kRootKey) == ERROR_SUCCESS, "every key can be deleted");
        std::u16string name;
        FILETIME written;
        FuzzCheck(hive.enumKey(Hive::kRootKey, 0, name, written) == ERROR_NO_MORE_ITEMS,
                  "nothing is left after deleting everything");
    }
    emptyFolder();
    return 0;
}
