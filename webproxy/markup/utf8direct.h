#pragma once
// UTF-8, the charset most pages come in and the one every page leaves in,
// converted straight between bytes and UTF-16 in one pass. Bytes are read
// here only when well-formed: what else the code page converter does with
// broken bytes is its to say. UTF-16 is written the way that converter
// writes it, a lone surrogate as U+FFFD.

#include <cstddef>
#include <string>
#include <string_view>

// Appends the UTF-16 of `bytes`; false, with `text` as it was, when they are
// not well-formed UTF-8 from start to end.
bool AppendWellFormedUtf8(std::string_view bytes, std::u16string& text);

// Writes UTF-16 that comes in pieces as UTF-8: a surrogate pair cut between
// two pieces is written whole once its second half comes.
class Utf8Encoder {
public:
    // The most bytes Encode writes for `units` UTF-16 units.
    static constexpr size_t MostBytes(size_t units) { return 3 * units + 3; }

    // Writes the UTF-8 of `text` at `out`, which has room for
    // MostBytes(text.size()), and returns where it ends. A high surrogate at
    // the end is held for the next piece.
    char* Encode(std::u16string_view text, char* out);
    // Writes a high surrogate still held, which no low half follows.
    char* Finish(char* out);

private:
    char16_t high_ = 0;
};
