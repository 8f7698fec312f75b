#pragma once
// The forms an inflected English word may have in a dictionary: "books",
// "reading", "stopped", "cities" are looked up as "book", "read", "stop",
// "city"; irregular forms ("bought", "children") through WordNet's exception
// lists. A few rules, not a morphology: the candidates may not be words.

#include "platform/engine/standin/englishexceptions.h"

#include <string>
#include <string_view>
#include <vector>

// Candidate dictionary forms of `word`, likeliest first (the irregular ones
// before those of the rules), `word` not among them.
std::vector<std::u16string>
EnglishBaseForms(std::u16string_view word,
                 const EnglishExceptions& irregular = InstalledEnglishExceptions());
