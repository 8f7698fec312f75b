/*
 * Splits a UTF-16 text into sentences in a left-to-right scan that both public functions share.
 * The scan hops over markup and verbatim runs, finds ends at punctuation and empty lines, and
 * reports each end offset, taken past the blanks that follow, to a callback whose answer says
 * whether to go on. One function collects the offsets and closes with the text's length where text
 * is left over; the other stops at the first.
 */
#include "platform/engine/standin/sentenceends.h"

#include "platform/engine/standin/characters.h"
#include "platform/engine/standin/markup.h"
#include "platform/engine/standin/tokenizer.h"

#include <string_view>

namespace {

// Closing quotes and brackets after sentence punctuation end the sentence with it.
bool isCloser(char16_t c) {
    return std::u16string_view(u"\"')]\u2019\u201D\u300D\u300F\u3011\uFF09").find(c) !=
           std::u16string_view::npos;
}

bool startsWord(std::u16string_view text, size_t pos) {
    return pos == 0 || !IsAsciiAlnum(text[pos - 1]);
}

bool isFullWidth(char16_t c) {
    return c >= 0x3000;
}

// Past the blanks and line ends at `pos`; `lineEnds` counts the line ends.
size_t skipGap(std::u16string_view text, size_t pos, int& lineEnds) {
    lineEnds = 0;
    while (pos < text.size() && (IsBlank(text[pos]) || IsLineEnd(text[pos]))) {
        // A "\r\n" pair counts once, at its \n, and a \r without \n counts by itself: "\r\n" gives
        // 1, "\r\n\r\n" gives 2, an empty line.
        if (text[pos] == u'\n' ||
            (text[pos] == u'\r' && (pos + 1 == text.size() || text[pos + 1] != u'\n')))
            ++lineEnds;
        ++pos;
    }
    return pos;
}

// Calls `found` with each sentence end in order; stops when it returns false.
template <class Found> void forEachEnd(std::u16string_view text, bool markup, Found found) {
    size_t pos = 0;
    while (pos < text.size()) {
        char16_t c = text[pos];
        // Only an end past pos is taken, so the scan cannot stand still on a < that opens no
        // markup.
        if (markup && c == u'<' && MarkupEnd(text, pos) > pos) {
            pos = MarkupEnd(text, pos);
            continue;
        }
        // URLs and numbers hold full stops that end nothing.
        if (startsWord(text, pos) && VerbatimEnd(text, pos) > pos) {
            pos = VerbatimEnd(text, pos);
            continue;
        }
        int lineEnds = 0;
        if (IsSentencePunctuation(c)) {
            size_t after = pos + 1;
            while (after < text.size() && isCloser(text[after]))
                ++after;
            if (after == text.size() || isFullWidth(c) || IsBlank(text[after]) ||
                IsLineEnd(text[after])) {
                pos = skipGap(text, after, lineEnds);
                if (!found(pos))
                    return;
                continue;
            }
        } else if (IsLineEnd(c)) {
            size_t after = skipGap(text, pos, lineEnds);
            if (lineEnds >= 2 && !found(after))
                return;
            pos = after;
            continue;
        }
        ++pos;
    }
}

} // namespace

std::vector<size_t> SentenceEnds(std::u16string_view text, bool markup) {
    std::vector<size_t> ends;
    forEachEnd(text, markup, [&](size_t end) {
        ends.push_back(end);
        return true;
    });
    if (ends.empty() ? !text.empty() : ends.back() < text.size())
        ends.push_back(text.size());
    return ends;
}

size_t FirstCompleteSentenceEnd(std::u16string_view text, bool markup) {
    size_t first = 0;
    forEachEnd(text, markup, [&](size_t end) {
        first = end;
        return false;
    });
    // An end at the very end of the text is not yet certain: "Hi! " reports 4, its own length, and
    // so gives 0.
    return first < text.size() ? first : 0;
}
