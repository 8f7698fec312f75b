/*
 * Gives out message numbers from one locked table keyed by the lower-cased name.
 */
#include "platform/win/registeredmessage.h"

#include <cctype>
#include <map>
#include <mutex>
#include <string>

namespace {

constexpr UINT kFirstRegistered = 0xC000;
constexpr UINT kLastRegistered = 0xFFFF;

std::string foldCase(LPCSTR name) {
    std::string folded(name);
    for (char& c : folded)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return folded;
}

} // namespace

UINT RegisterWindowMessageA(LPCSTR name) {
    if (!name || !*name)
        return 0;
    static std::mutex lock;
    static std::map<std::string, UINT> table;
    std::lock_guard guard(lock);
    auto [it, added] = table.emplace(foldCase(name), 0);
    if (added) {
        // The table already holds the new entry, so the first name gets 0xC000 + 1 - 1 = 0xC000.
        UINT next = kFirstRegistered + UINT(table.size() - 1);
        if (next > kLastRegistered) {
            // Left in, the entry would raise the count without having a number.
            table.erase(it);
            return 0;
        }
        it->second = next;
    }
    return it->second;
}
