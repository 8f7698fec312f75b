/*
 * Keeps one cloned scheme per upper-cased key in a map shared by the whole process, with one mutex
 * held through each lookup and store, the copying included. An entry carries the file time found
 * when it was stored; a lookup that finds another time drops the entry and reports a miss.
 */
#include "webproxy/markup/schemecache.h"

#include "webproxy/server/proxystrings.h"

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

namespace {

using FileTime = std::filesystem::file_time_type;

struct Entry {
    FileTime time;
    std::unique_ptr<MarkupTags> scheme;
};

struct Cache {
    std::mutex lock;
    std::map<std::string, Entry> entries;
};

Cache& cache() {
    static Cache instance;
    return instance;
}

std::string upperKey(const std::string& key) {
    std::string upper = key;
    ToUpper(upper);
    return upper;
}

// Zero without a check; false when the file cannot be asked.
bool fileTime(const std::string& path, bool check, FileTime& time) {
    // Unchecked entries hold this zero time and so compare equal later. Store and look up a key
    // with the same flag, or the times differ and the entry is dropped.
    time = FileTime{};
    if (!check)
        return true;
    std::error_code error;
    time = std::filesystem::last_write_time(std::filesystem::u8path(path), error);
    return !error;
}

} // namespace

bool SchemeCache::Lookup(const std::string& key, bool checkFileTime, MarkupTags& destination) {
    Cache& c = cache();
    std::lock_guard guard(c.lock);
    auto it = c.entries.find(upperKey(key));
    if (it == c.entries.end())
        return false;
    FileTime now;
    if (!fileTime(key, checkFileTime, now) || now != it->second.time) {
        c.entries.erase(it);
        return false;
    }
    destination = *it->second.scheme;
    return true;
}

void SchemeCache::Store(const std::string& key, bool checkFileTime, const MarkupTags& scheme) {
    Cache& c = cache();
    std::lock_guard guard(c.lock);
    const std::string upper = upperKey(key);
    // Erased before the file is asked, so a failure leaves no outdated entry.
    c.entries.erase(upper);
    FileTime time;
    if (!fileTime(key, checkFileTime, time))
        return; // gone already: the next load reads it again
    c.entries.emplace(upper, Entry{time, scheme.Clone()});
}
