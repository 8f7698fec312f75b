#pragma once
// The stand-in's sentence rule: a sentence ends after sentence punctuation
// followed by a blank, a line end or the end of the text (full-width
// punctuation needs nothing after it), or at an empty line; the blanks and
// line ends after it belong to it. Punctuation inside markup does not count.

#include <cstddef>
#include <string_view>
#include <vector>

// The end offsets of the sentences in `text`, the last one at the end of the
// text when text is left after the last complete sentence.
std::vector<size_t> SentenceEnds(std::u16string_view text, bool markup);

// The end of the first sentence, or 0 when no sentence is complete before
// the end of `text`: a sentence whose trailing blanks reach the end may go
// on in text not read yet.
size_t FirstCompleteSentenceEnd(std::u16string_view text, bool markup);
