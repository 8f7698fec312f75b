#pragma once
// Every sentence's text lengths as SentenceInfo::GetTextLength gives them
// (up to the first NUL), found in one pass over each text. Asked sentence by
// sentence, opening a translated document spent longer on them than on
// checking its million word records against them.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class SentenceDatabase;

class SentenceTextLengths {
public:
    // None yet.
    SentenceTextLengths() = default;
    explicit SentenceTextLengths(SentenceDatabase& database);
    // The sentences just made at these separators (each side's rising
    // offsets), in texts whose only NULs they are: a sentence's text runs to
    // its separator, so none is read.
    SentenceTextLengths(SentenceDatabase& database, std::span<const uint32_t> srcSeparators,
                        std::span<const uint32_t> trgSeparators);

    // How many sentences these are of.
    size_t Count() const { return fLengths[0].size(); }
    // The sentence's (translation, source) lengths.
    void Of(size_t sentence, size_t lengths[2]) const {
        lengths[0] = fLengths[0][sentence];
        lengths[1] = fLengths[1][sentence];
    }

private:
    std::vector<size_t> fLengths[2];
};
