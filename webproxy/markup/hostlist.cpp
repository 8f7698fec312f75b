#include "webproxy/markup/hostlist.h"

namespace {

std::string lowered(const std::string& text) {
    std::string copy = text;
    for (char& c : copy)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return copy;
}

} // namespace

bool WildcardMatch(const std::string& pattern, const std::string& text) {
    std::string p = lowered(pattern);
    std::string t = lowered(text);
    size_t pi = 0, ti = 0;
    size_t star = std::string::npos, starText = 0;
    while (ti < t.size()) {
        if (pi < p.size() && p[pi] == t[ti]) {
            ++pi;
            ++ti;
        } else if (pi < p.size() && p[pi] == '*') {
            star = pi++;
            starText = ti;
        } else if (star != std::string::npos) {
            pi = star + 1;
            ti = ++starText;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == '*')
        ++pi;
    return pi == p.size();
}

bool MatchesHostList(const std::string& list, const std::string& host) {
    static const char* const separators = " ;,\t\r\n";
    size_t at = 0;
    while (at < list.size()) {
        size_t start = list.find_first_not_of(separators, at);
        if (start == std::string::npos)
            break;
        size_t end = list.find_first_of(separators, start);
        if (end == std::string::npos)
            end = list.size();
        std::string entry = list.substr(start, end - start);
        if (entry.find('*') == std::string::npos)
            entry = "*" + entry;
        if (WildcardMatch(entry, host))
            return true;
        at = end;
    }
    return false;
}
