/*
 * Decides whether a host name is covered by a settings string. MatchesHostList cuts the string
 * into entries and stops at the first that matches; an entry with a star goes to the wildcard
 * matcher, and the others are compared as domain suffixes. Both ways lower ASCII letters on each
 * side first, and nothing is kept between calls.
 */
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
    // `star` is the last star passed and `starText` the text position where its run currently
    // ends. On a mismatch the run grows by one character and the pattern resumes after the star.
    // With "*a" and "aba", the first "a" uses up the pattern while text is left, so the run grows
    // over "a" and then "b", and the last "a" matches.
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
    // The text is used up; stars still left can stand for empty runs, but another character left
    // means no match.
    while (pi < p.size() && p[pi] == '*')
        ++pi;
    return pi == p.size();
}

std::vector<std::string> SplitHostList(const std::string& list) {
    static const char* const separators = " ;,\t\r\n";
    std::vector<std::string> entries;
    size_t at = 0;
    while (at < list.size()) {
        // Skipping whole runs of separators means no empty entry is ever produced: "a.org, b.org"
        // gives two entries and " ; ," none.
        size_t start = list.find_first_not_of(separators, at);
        if (start == std::string::npos)
            break;
        size_t end = list.find_first_of(separators, start);
        if (end == std::string::npos)
            end = list.size();
        entries.push_back(list.substr(start, end - start));
        at = end;
    }
    return entries;
}

bool MatchesHostEntry(const std::string& entry, const std::string& host) {
    if (entry.find('*') != std::string::npos)
        return WildcardMatch(entry, host);
    const std::string bare = lowered(entry[0] == '.' ? entry.substr(1) : entry);
    const std::string name = lowered(host);
    // An entry of "" or "." names no host; without this check an empty suffix would match names
    // that end in a dot.
    if (bare.empty())
        return false;
    return name == bare || (name.size() > bare.size() &&
                            name.compare(name.size() - bare.size(), bare.size(), bare) == 0 &&
                            name[name.size() - bare.size() - 1] == '.');
}

bool MatchesHostList(const std::string& list, const std::string& host) {
    for (const std::string& entry : SplitHostList(list))
        if (MatchesHostEntry(entry, host))
            return true;
    return false;
}
