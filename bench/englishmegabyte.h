#pragma once
// A megabyte of English for the benchmarks that translate: 512 Ki UTF-16
// characters of short sentences, four to a line.

#include <string>
#include <string_view>

inline std::u16string EnglishMegabyte(std::u16string_view lineEnd) {
    std::u16string line =
        u"The teacher gives the student a new book. We often read English books at school. "
        u"Where is the station? My friend will buy a car tomorrow!";
    line += lineEnd;
    std::u16string made;
    while (made.size() < 512 * 1024)
        made += line;
    return made;
}
