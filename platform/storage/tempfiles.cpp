#include "platform/storage/tempfiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>

namespace {

constexpr size_t kRandomDigits = 8;
// A file this young may be a save that has made it but not locked it yet.
constexpr auto kYoungest = std::chrono::seconds(60);

size_t NameMax(const std::filesystem::path& folder) {
    long max = pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    return max > 0 ? size_t(max) : 255;
}

uint32_t Fnv1a(const std::string& text) {
    uint32_t hash = 2166136261u;
    for (unsigned char c : text)
        hash = (hash ^ c) * 16777619u;
    return hash;
}

bool IsHex(const std::string& text) {
    return text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// The file is ours to remove: a regular file, not too young, that nobody
// holds a lock on, still under its name.
void RemoveIfStale(const std::filesystem::path& file) {
    int fd = open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat held, named;
    bool stale = fstat(fd, &held) == 0 && S_ISREG(held.st_mode) &&
                 std::chrono::system_clock::now() -
                         std::chrono::system_clock::from_time_t(held.st_mtim.tv_sec) >=
                     kYoungest &&
                 flock(fd, LOCK_EX | LOCK_NB) == 0 && lstat(file.c_str(), &named) == 0 &&
                 named.st_dev == held.st_dev && named.st_ino == held.st_ino;
    // Removed while locked, so that no save can take it up meanwhile.
    if (stale)
        unlink(file.c_str());
    close(fd);
}

} // namespace

std::string TempFilePrefix(const std::string& name, size_t nameMax) {
    if (1 + name.size() + 1 + kRandomDigits <= nameMax)
        return "." + name + ".";
    // ".<start>~<hash>.<random>": cut at a character's first byte.
    size_t keep = nameMax > 19 ? nameMax - 19 : 0;
    while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
        --keep;
    char hash[16];
    std::snprintf(hash, sizeof hash, "~%08x.", Fnv1a(name));
    return "." + name.substr(0, keep) + hash;
}

std::filesystem::path NewTempFilePath(const std::filesystem::path& target) {
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    char digits[16];
    std::snprintf(digits, sizeof digits, "%08x", unsigned(generator()));
    std::filesystem::path folder = target.parent_path();
    return folder / (TempFilePrefix(target.filename().string(), NameMax(folder)) + digits);
}

void RemoveStaleTempFiles(const std::filesystem::path& target) {
    std::filesystem::path folder = target.parent_path();
    std::string prefix = TempFilePrefix(target.filename().string(), NameMax(folder));
    std::error_code error;
    std::filesystem::directory_iterator entries(folder.empty() ? "." : folder, error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        std::string name = entries->path().filename().string();
        if (name.size() == prefix.size() + kRandomDigits && name.starts_with(prefix) &&
            IsHex(name.substr(prefix.size())))
            RemoveIfStale(entries->path());
    }
}
