/*
 * Finds where markup constructs end and what tags are called, straight from bytes that may still
 * be arriving. ConstructEnd gives the offset after a construct or reports that more bytes are
 * needed; TagName takes the text of such a tag and gives a name in the form HoldsRawText expects.
 * The functions keep no state, so a caller can ask again from the same "<" once more bytes are
 * there.
 */
#include "webproxy/markup/htmlbytes.h"

#include <algorithm>
#include <cstddef>

namespace HTMLBytes {

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

size_t FindNoCase(std::string_view text, std::string_view lowerNeedle, size_t from) {
    for (size_t at = text.find(lowerNeedle[0], from); at != std::string_view::npos;) {
        // The length check must come first, since std::equal reads as many bytes of `text` as the
        // needle has.
        if (at + lowerNeedle.size() <= text.size() &&
            std::equal(lowerNeedle.begin(), lowerNeedle.end(), text.begin() + std::ptrdiff_t(at),
                       [](char a, char b) { return a == Lower(b); }))
            return at;
        at = text.find(lowerNeedle[0], at + 1);
    }
    return std::string_view::npos;
}

// `at` must be the offset of a "<" with at least one byte after it, because bytes[at + 1] is read
// unchecked.
size_t ConstructEnd(std::string_view bytes, size_t at) {
    const auto after = [](size_t found, size_t length) {
        return found == std::string_view::npos ? kNone : found + length;
    };
    // With only "<!-" here, the next byte may make it a comment, which ends at "-->" and not at
    // the first ">".
    if (bytes[at + 1] == '!' && bytes.size() - at < 4)
        return kNone; // perhaps a comment
    if (bytes.substr(at, 4) == "<!--")
        return after(bytes.find("-->", at + 4), 3);
    if (bytes[at + 1] == '!' || bytes[at + 1] == '?')
        return after(bytes.find('>', at), 1);
    // A ">" inside a quoted value does not end the tag. In `<a title="x>y">` the "=" at 8 leads to
    // the quote at 9, the scan jumps to the closing quote at 13, and the ">" at 14 gives 15.
    for (size_t i = at + 1; i < bytes.size(); ++i) {
        if (bytes[i] == '>')
            return i + 1;
        if (bytes[i] != '=')
            continue;
        size_t value = i + 1;
        while (value < bytes.size() && IsSpace(bytes[value]))
            ++value;
        if (value < bytes.size() && (bytes[value] == '"' || bytes[value] == '\'')) {
            const size_t close = bytes.find(bytes[value], value + 1);
            // The closing quote may be in bytes still to come, so a ">" already seen after the
            // opening quote is not taken as the end.
            if (close == std::string_view::npos)
                return kNone;
            i = close;
        }
    }
    return kNone;
}

// A slash ends the name too: "<br/>" gives "br" and "</H1 >" gives "h1". The text must have at
// least two bytes.
std::string TagName(std::string_view tag) {
    std::string name;
    for (size_t i = tag[1] == '/' ? 2 : 1;
         i < tag.size() && !IsSpace(tag[i]) && tag[i] != '>' && tag[i] != '/'; ++i)
        name += Lower(tag[i]);
    return name;
}

// The comparison is exact, so `name` must already be in lower case, as TagName returns it.
bool HoldsRawText(const std::string& name) {
    static constexpr std::string_view kNames[] = {
        "script", "style", "title", "textarea", "xmp", "iframe", "noembed", "noframes", "noscript"};
    return std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames);
}

} // namespace HTMLBytes
