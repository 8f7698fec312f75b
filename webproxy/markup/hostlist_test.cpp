/*
 * Table-driven tests for host matching: one table calls the wildcard matcher directly, the other
 * goes through list splitting and entry matching together. Each row gives two inputs and the
 * expected answer, and a failing row prints both inputs, so the rows after it still run.
 */
#include "webproxy/markup/hostlist.h"

#include <gtest/gtest.h>

namespace {

// Shared by both tables; in the list test `pattern` holds a whole host list rather than one
// pattern.
struct MatchCase {
    const char* pattern;
    const char* text;
    bool matches;
};

TEST(WildcardMatch, MatchesRunsOfAnyCharactersWithoutLetterCase) {
    for (MatchCase c : std::initializer_list<MatchCase>{
             {"*.example.com", "www.example.com", true},
             {"*.example.com", "WWW.Example.COM", true},
             {"*.example.com", "example.com", false},
             {"www.*.com", "www.a.b.com", true},
             {"*", "", true},
             {"", "", true},
             {"", "a", false},
             {"a*", "a", true},
             {"a**", "a", true},
             {"abc", "ab", false},
             {"ab", "abc", false},
             // A match found early must not end the search while text is left.
             {"*a", "aba", true},
             {"*example.com", "example.com.example.com", true},
             {"*example.com", "example.com.evil.net", false},
             {"1*.0.0.1", "127.0.0.1", true},
         })
        EXPECT_EQ(WildcardMatch(c.pattern, c.text), c.matches) << c.pattern << " / " << c.text;
}

// Lists that are empty or hold only separators match nothing. The "alpha; *beta*" rows show the
// two kinds of entry side by side: "alpha" needs a dot before it, so "x.alpha" matches and
// "XALPHA" does not, while "*beta*" matches in the middle of "abetaz".
TEST(MatchesHostList, EntriesWithoutAStarMatchThatHostAndTheHostsUnderIt) {
    for (MatchCase c : std::initializer_list<MatchCase>{
             {"", "example.com", false},
             {" ; , \t\r\n", "example.com", false},
             {"example.com", "www.example.com", true},
             {"example.com", "example.org", false},
             {"intranet;example.com", "www.example.com", true},
             {"a.org, b.org\tc.org\r\nd.org", "www.c.org", true},
             {"a.org, b.org\tc.org\r\nd.org", "d.org", true},
             {"www.*.org", "www.a.org", true},
             {"www.*.org", "ftp.a.org", false},
             {"LOCALHOST", "localhost", true},
             // A bare host is that host and the hosts under it, at a dot.
             {"example.com", "example.com", true},
             {"example.com", "badexample.com", false},
             {"alpha; *beta*", "XALPHA", false},
             {"alpha; *beta*", "x.alpha", true},
             {"alpha; *beta*", "alphax", false},
             {"alpha; *beta*", "abetaz", true},
             {".example.com", "www.example.com", true},
             {"example.com", "example.com.evil.net", false},
         })
        EXPECT_EQ(MatchesHostList(c.pattern, c.text), c.matches) << c.pattern << " / " << c.text;
}

} // namespace
