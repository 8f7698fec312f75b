#include "platform/engine/standin/markup.h"

#include "platform/engine/standin/characters.h"

#include <algorithm>
#include <array>

namespace {

// Entity names are short; the longest standard one has 31 letters.
constexpr size_t kLongestReference = 34;

constexpr size_t npos = std::u16string_view::npos;

bool isSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f';
}

char16_t lower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
}

bool startsWithFolded(std::u16string_view text, size_t pos, std::u16string_view word) {
    if (text.size() - pos < word.size())
        return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (lower(text[pos + i]) != word[i])
            return false;
    return true;
}

size_t pastOrEnd(std::u16string_view text, size_t found, size_t length) {
    return found == npos ? text.size() : found + length;
}

// Past the '>' that closes the tag whose attributes start at `pos`; a
// value quoted after '=' may hold '>'.
size_t tagEnd(std::u16string_view text, size_t pos) {
    while (pos < text.size()) {
        char16_t c = text[pos];
        if (c == u'>')
            return pos + 1;
        if (c != u'=') {
            ++pos;
            continue;
        }
        ++pos;
        while (pos < text.size() && isSpace(text[pos]))
            ++pos;
        if (pos < text.size() && (text[pos] == u'"' || text[pos] == u'\''))
            pos = pastOrEnd(text, text.find(text[pos], pos + 1), 1);
    }
    return text.size();
}

// The elements whose contents are code or what a form sends, not text to
// translate: copied as they stand, white space and all.
constexpr std::array<std::u16string_view, 9> rawTextElements = {
    u"script", u"style", u"textarea", u"pre", u"code", u"kbd", u"samp", u"xmp", u"listing"};

// Past the end tag of the raw text element `name` whose contents start at `pos`.
size_t rawTextEnd(std::u16string_view text, size_t pos, std::u16string_view name) {
    for (size_t close = text.find(u"</", pos); close != npos; close = text.find(u"</", close + 2)) {
        size_t after = close + 2 + name.size();
        if (startsWithFolded(text, close + 2, name) &&
            (after == text.size() || isSpace(text[after]) || text[after] == u'>' ||
             text[after] == u'/'))
            return tagEnd(text, after);
    }
    return text.size();
}

} // namespace

size_t MarkupEnd(std::u16string_view text, size_t pos) {
    if (pos + 1 >= text.size())
        return pos;
    char16_t next = text[pos + 1];
    if (text.substr(pos).starts_with(u"<!--"))
        return pastOrEnd(text, text.find(u"-->", pos + 4), 3);
    if (next == u'!' || next == u'?')
        return tagEnd(text, pos + 2);
    if (next == u'/') {
        if (pos + 2 == text.size())
            return pos;
        if (IsAsciiLetter(text[pos + 2]))
            return tagEnd(text, pos + 2);
        // "</ x>" and "</>" are comments to a browser, never text.
        return pastOrEnd(text, text.find(u'>', pos + 2), 1);
    }
    if (!IsAsciiLetter(next))
        return pos;
    size_t nameEnd = pos + 1;
    while (nameEnd < text.size() && (IsAsciiAlnum(text[nameEnd]) || text[nameEnd] == u'-'))
        ++nameEnd;
    size_t end = tagEnd(text, nameEnd);
    bool selfClosing =
        end >= 2 && end <= text.size() && text[end - 1] == u'>' && text[end - 2] == u'/';
    for (std::u16string_view name : rawTextElements)
        if (nameEnd - pos - 1 == name.size() && startsWithFolded(text, pos + 1, name) &&
            !selfClosing)
            return rawTextEnd(text, end, name);
    return end;
}

size_t ReferenceEnd(std::u16string_view text, size_t pos) {
    size_t limit = std::min(text.size(), pos + kLongestReference);
    for (size_t i = pos + 1; i < limit; ++i) {
        if (text[i] == u';')
            return i > pos + 1 ? i + 1 : pos;
        if (!IsAsciiAlnum(text[i]) && !(text[i] == u'#' && i == pos + 1))
            return pos;
    }
    return pos;
}
