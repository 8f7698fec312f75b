/*
 * Finds the code page a page declares for itself in a META element. FindMetaCharset cuts complete
 * tags out of the bytes and gives the likely ones to MetaCharsetOfTag, which splits them with
 * ParseTagAttributes and tries CHARSET first, then the HTTP-EQUIV form through
 * ParseCharsetParameter. A declaration counts only when CharsetNameToCodePage knows its name;
 * otherwise the search goes on to the next tag.
 */
#include "webproxy/markup/charsetdeclaration.h"

#include "webproxy/markup/charsettable.h"
#include "webproxy/server/proxystrings.h"

namespace {

constexpr char kSeparators[] = " ;'\"\t";
// META elements up to this long are passed over unless they have a CHARSET.
constexpr size_t kShortestHttpEquivMeta =
    sizeof "<META HTTP-EQUIV=Content-Type CONTENT=\"CHARSET=x\">";

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string unquoted(std::string value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

} // namespace

bool ParseCharsetParameter(const std::string& text, UINT& codePage) {
    // Both the search and the name taken out use the lower-case copy, so the lookup receives
    // "shift_jis" for "Shift_JIS".
    std::string lower = text;
    ToLower(lower);
    const size_t found = lower.find("charset=");
    if (found == std::string::npos)
        return false;
    // sizeof counts the terminating zero, hence the -1. In "text/html; charset=Shift_JIS" the
    // match is at 11, the name starts at 19 and ends at 28.
    size_t start = found + sizeof "charset=" - 1;
    if (start < lower.size() && (lower[start] == '"' || lower[start] == '\''))
        ++start; // charset="shift_jis"
    // With no separator behind the name, find_first_of gives npos and the minimum turns it into
    // the end of the text.
    const size_t end = std::min(lower.find_first_of(kSeparators, start), lower.size());
    return CharsetNameToCodePage(lower.substr(start, end - start), codePage);
}

// Walks the tag once with `i`. Tag and attribute names are stored in upper case, so lookups must
// use upper case; values keep their case and their quotes, which callers have to remove or
// tolerate.
TagAttributes ParseTagAttributes(const std::string& tag) {
    TagAttributes result;
    size_t i = 0;
    const size_t n = tag.size();
    auto skipBlanks = [&] {
        while (i < n && isBlank(tag[i]))
            ++i;
    };
    skipBlanks();
    if (i < n && tag[i] == '<')
        ++i;
    const size_t nameStart = i;
    while (i < n && !isBlank(tag[i]))
        ++i;
    result.name = tag.substr(nameStart, i - nameStart);
    ToUpper(result.name);
    skipBlanks();
    while (i < n) {
        const size_t attributeStart = i;
        size_t nameEnd = tag.find_first_of("= ", i);
        std::string name;
        std::string value;
        if (nameEnd == std::string::npos) {
            // The last word: an attribute without a value, before the ">".
            if (n - i <= 1 || tag[i] == '>')
                break;
            name = tag.substr(i, n - i - 1);
            ToUpper(name);
            result.attributes.emplace(name, std::string());
            break;
        }
        name = tag.substr(attributeStart, nameEnd - attributeStart);
        i = nameEnd;
        // Spaces are allowed on both sides of the equals sign, so CHARSET = x reads like
        // CHARSET=x.
        while (i < n && tag[i] == ' ')
            ++i;
        if (i < n && tag[i] == '=') {
            ++i;
            while (i < n && tag[i] == ' ')
                ++i;
        }
        const size_t valueStart = i;
        // A quoted value runs to the matching quote, spaces included, and keeps both quotes. If
        // the closing quote is missing, it takes the rest of the tag and the loop ends.
        if (i < n && (tag[i] == '"' || tag[i] == '\'')) {
            const size_t close = tag.find(tag[i], i + 1);
            i = close == std::string::npos ? n : close + 1;
        } else {
            i = std::min(tag.find_first_of(" >", i), n);
        }
        value = tag.substr(valueStart, i - valueStart);
        skipBlanks();
        ToUpper(name);
        result.attributes.emplace(name, value);
    }
    return result;
}

bool MetaCharsetOfTag(const std::string& tag, UINT& codePage) {
    const TagAttributes parsed = ParseTagAttributes(tag);
    const auto& attributes = parsed.attributes;
    if (auto charset = attributes.find("CHARSET"); charset != attributes.end())
        if (CharsetNameToCodePage(unquoted(charset->second), codePage))
            return true;
    auto equiv = attributes.find("HTTP-EQUIV");
    if (equiv == attributes.end() || !EqualNoCase(unquoted(equiv->second), "Content-Type"))
        return false;
    auto content = attributes.find("CONTENT");
    // The value may still be in quotes. That does no harm, because the parameter's name ends at a
    // quote as well as at a space or semicolon.
    return content != attributes.end() && !content->second.empty() &&
           ParseCharsetParameter(content->second, codePage);
}

// On false, `scanEnd` tells the caller how far the bytes are dealt with, so a later scan with more
// bytes can start there. On true it is left unwritten and only `codePage` counts.
bool FindMetaCharset(std::string_view bytes, size_t& scanEnd, UINT& codePage) {
    size_t position = 0;
    while (true) {
        const size_t open = bytes.find('<', position);
        if (open == std::string_view::npos) {
            scanEnd = bytes.size();
            return false;
        }
        const size_t close = bytes.find('>', open + 1);
        if (close == std::string_view::npos) {
            scanEnd = open; // an unfinished tag waits for more bytes
            return false;
        }
        // Moved on before the tests below, so each `continue` goes to the next tag and the loop
        // cannot stand still.
        position = close + 1;
        const std::string_view tag = bytes.substr(open, close + 1 - open);
        // The size test guarantees four characters after the "<" to compare.
        if (tag.size() < 5 || !EqualNoCase(std::string(tag.substr(1, 4)), "meta"))
            continue;
        const std::string text(tag);
        // The limit is 51, as sizeof includes the terminating zero. The 22 characters of <meta
        // charset="utf-8"> are below it, but the tag is kept for its CHARSET attribute.
        if (tag.size() <= kShortestHttpEquivMeta &&
            ParseTagAttributes(text).attributes.count("CHARSET") == 0)
            continue;
        if (MetaCharsetOfTag(text, codePage))
            return true;
    }
}
