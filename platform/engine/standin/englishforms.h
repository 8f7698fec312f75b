#pragma once
// The forms an inflected English word may have in a dictionary: "books",
// "reading", "stopped", "cities" are looked up as "book", "read", "stop",
// "city". A few rules, not a morphology: the candidates may not be words.

#include <string>
#include <string_view>
#include <vector>

// Candidate dictionary forms of `word`, likeliest first, `word` not among them.
std::vector<std::u16string> EnglishBaseForms(std::u16string_view word);
