#pragma once
// Every sentence's text lengths as SentenceInfo::GetTextLength gives them
// (up to the first NUL), found in one pass over each text. Asked sentence by
// sentence, opening a translated document spent longer on them than on
// checking its million word records against them.

#include <cstddef>
#include <vector>

class SentenceDatabase;

class SentenceTextLengths {
public:
    explicit SentenceTextLengths(SentenceDatabase& database);

    // The sentence's (translation, source) lengths.
    void Of(size_t sentence, size_t lengths[2]) const {
        lengths[0] = fLengths[0][sentence];
        lengths[1] = fLengths[1][sentence];
    }

private:
    std::vector<size_t> fLengths[2];
};
