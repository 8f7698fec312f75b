// A second program for the registry tests: writes to HKEY_CURRENT_USER of
// the hive folder it inherits, so that tests see another process's writes.
//
//   registry_peer set KEY NAME NUMBER
//       sets the REG_DWORD value NAME of KEY (made when missing)
//   registry_peer write-many KEY PREFIX COUNT GO_FILE
//       once GO_FILE exists, makes COUNT subkeys PREFIX<i> of KEY, each with
//       the REG_DWORD value "n" = i, and sets COUNT values PREFIX<i> = i on KEY

#include "platform/registry/registry.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace {

bool check(LONG result, const char* what) {
    if (result != ERROR_SUCCESS)
        std::fprintf(stderr, "registry_peer: %s failed with %d\n", what, int(result));
    return result == ERROR_SUCCESS;
}

bool setNumber(HKEY parent, const std::string& subKey, const std::string& name, DWORD number) {
    HKEY key = nullptr;
    if (!check(RegCreateKeyExA(parent, subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                               KEY_ALL_ACCESS, nullptr, &key, nullptr),
               "RegCreateKeyExA"))
        return false;
    bool ok = check(RegSetValueExA(key, name.c_str(), 0, REG_DWORD,
                                   reinterpret_cast<const BYTE*>(&number), sizeof number),
                    "RegSetValueExA");
    RegCloseKey(key);
    return ok;
}

void waitFor(const std::filesystem::path& file) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!std::filesystem::exists(file) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

} // namespace

int main(int argc, char** argv) {
    std::string command = argc > 1 ? argv[1] : "";
    if (command == "set" && argc == 5)
        return setNumber(HKEY_CURRENT_USER, argv[2], argv[3], DWORD(std::atol(argv[4]))) ? 0 : 1;
    if (command == "write-many" && argc == 6) {
        std::string key = argv[2];
        std::string prefix = argv[3];
        int count = std::atoi(argv[4]);
        waitFor(argv[5]);
        for (int i = 0; i < count; ++i) {
            std::string name = prefix + std::to_string(i);
            if (!setNumber(HKEY_CURRENT_USER, key + "\\" + name, "n", DWORD(i)) ||
                !setNumber(HKEY_CURRENT_USER, key, name, DWORD(i)))
                return 1;
        }
        return 0;
    }
    std::fprintf(stderr, "registry_peer: unknown command\n");
    return 2;
}
