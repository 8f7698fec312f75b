/*
 * Finds a FRAME or IFRAME tag in plain HTML text and rewrites its src value in place, without
 * building a document tree. Both searches go through findFrameTag, which steps from one "<" to the
 * next, has attributeOf read one attribute of a frame tag, and lets the caller's test accept the
 * value or move on. Results are offsets into the string as it was searched, so an earlier edit can
 * make them stale. ReplaceFrameSrc ties the searches to the edit.
 */
#include "browser/commands/frametags.h"

#include "webproxy/server/privateurl.h"

#include <cwctype>

namespace {

char16_t lower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
}

// The word must be in lower case, since only the text is lowered. Checking at against the size
// first keeps the subtraction from wrapping around.
bool startsNoCase(const std::u16string& text, size_t at, std::u16string_view word) {
    if (at > text.size() || text.size() - at < word.size())
        return false;
    for (size_t k = 0; k < word.size(); ++k)
        if (lower(text[at + k]) != word[k])
            return false;
    return true;
}

bool isSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f';
}

// The character after the word must end the tag name, which keeps "<frameset" from passing as
// "<frame". The match guarantees that after is at most the size, so html[after] is read only
// inside the text.
bool isFrameTag(const std::u16string& html, size_t open) {
    for (std::u16string_view tag : {u"frame", u"iframe"}) {
        const size_t after = open + 1 + tag.size();
        if (startsNoCase(html, open + 1, tag) && (after == html.size() || isSpace(html[after]) ||
                                                  html[after] == u'/' || html[after] == u'>'))
            return true;
    }
    return false;
}

// Offsets into the HTML with the quotes left out, so the range can be replaced directly.
struct AttributeValue {
    size_t start;
    size_t length;
};

// The value of the attribute `name` of the tag opening at `open`: attributes
// are read one by one, so text inside other values never counts.
std::optional<AttributeValue> attributeOf(const std::u16string& html, size_t open,
                                          std::u16string_view name) {
    // Steps over the tag name. In <frame src="a.html"> with open at 0, the name src starts at 7,
    // the quotes are at 11 and 18, and the value is start 12, length 6.
    size_t at = open + 1;
    while (at < html.size() && !isSpace(html[at]) && html[at] != u'>' && html[at] != u'/')
        ++at;
    while (at < html.size()) {
        while (at < html.size() && (isSpace(html[at]) || html[at] == u'/'))
            ++at;
        if (at >= html.size() || html[at] == u'>')
            return std::nullopt;
        const size_t nameStart = at;
        while (at < html.size() && !isSpace(html[at]) && html[at] != u'=' && html[at] != u'>' &&
               html[at] != u'/')
            ++at;
        const size_t nameLength = at - nameStart;
        while (at < html.size() && isSpace(html[at]))
            ++at;
        std::optional<AttributeValue> value;
        // An attribute with no "=" leaves value empty, and asking for it gives the same result as
        // a missing one.
        if (at < html.size() && html[at] == u'=') {
            ++at;
            while (at < html.size() && isSpace(html[at]))
                ++at;
            if (at < html.size() && (html[at] == u'"' || html[at] == u'\'')) {
                // The value runs to the same kind of quote that opened it, so a ">" or the other
                // quote may stand inside. Without a closing quote the search gives up.
                const size_t end = html.find(html[at], at + 1);
                if (end == std::u16string::npos)
                    return std::nullopt;
                value = AttributeValue{at + 1, end - at - 1};
                at = end + 1;
            } else {
                const size_t start = at;
                while (at < html.size() && !isSpace(html[at]) && html[at] != u'>')
                    ++at;
                value = AttributeValue{start, at - start};
            }
        }
        // The length is compared too, because the prefix test alone would take srcdoc for src. The
        // first attribute of that name decides.
        if (nameLength == name.size() && startsNoCase(html, nameStart, name))
            return value;
    }
    return std::nullopt;
}

// The frame tags in order, with the value of one of their attributes.
template <class Accept>
std::optional<size_t> findFrameTag(const std::u16string& html, std::u16string_view attribute,
                                   Accept accept) {
    for (size_t at = html.find(u'<'); at != std::u16string::npos; at = html.find(u'<', at + 1)) {
        if (!isFrameTag(html, at))
            continue;
        std::optional<AttributeValue> value = attributeOf(html, at, attribute);
        if (value && accept(html.substr(value->start, value->length)))
            return at;
    }
    return std::nullopt;
}

// Keeps the final slash: "/dir/p.html" gives "/dir/", and a path without a slash gives an empty
// string.
std::u16string directoryOf(const std::u16string& path) {
    const size_t slash = path.rfind(u'/');
    return slash == std::u16string::npos ? std::u16string() : path.substr(0, slash + 1);
}

} // namespace

bool IsNameChar(char16_t c) {
    return std::iswalnum(wint_t(c)) || c == u'-' || c == u'.' || c == u':' || c == u'_';
}

std::optional<size_t> FindFrameTagByName(const std::u16string& html, const std::u16string& name) {
    // An empty name must not match a tag written with name="", so a nameless frame is left to the
    // search by source.
    if (name.empty())
        return std::nullopt;
    return findFrameTag(html, u"name", [&](const std::u16string& value) { return value == name; });
}

// Another host gives href whole. In the parent's own folder only the file name is left, so
// /dir/f.html beside /dir/p.html gives f.html. Elsewhere on the host the path loses its leading
// slash: /dir/sub/f.html gives dir/sub/f.html.
std::u16string GuessSrcAttribute(const std::u16string& parentURL, const std::u16string& href) {
    const URLParts frame = SplitURL(href);
    const URLParts parent = SplitURL(parentURL);
    if (frame.host != parent.host)
        return href;
    const std::u16string& p = frame.path;
    const std::u16string& q = parent.path;
    if (p.find(u'/') == std::u16string::npos || q.find(u'/') == std::u16string::npos)
        return p;
    if (directoryOf(p) == directoryOf(q))
        return p.substr(p.rfind(u'/') + 1);
    return !p.empty() && p[0] == u'/' ? p.substr(1) : p;
}

std::optional<size_t> FindFrameTagBySrc(const std::u16string& html, const std::u16string& parentURL,
                                        const std::u16string& href) {
    // For a parent at /dir/page.html and a frame at /dir/sub/f.html, relative becomes sub/f.html.
    // It stays empty for another host or a frame outside the parent's folder, and is then not
    // compared.
    const URLParts frame = SplitURL(href);
    const URLParts parent = SplitURL(parentURL);
    const std::u16string guess = GuessSrcAttribute(parentURL, href);
    // The source written whole, from the host's root, relative to the
    // parent's folder (in a subfolder too), or as the guess.
    const std::u16string relative = frame.host == parent.host &&
                                            frame.path.rfind(directoryOf(parent.path), 0) == 0 &&
                                            !directoryOf(parent.path).empty()
                                        ? frame.path.substr(directoryOf(parent.path).size())
                                        : std::u16string();
    return findFrameTag(html, u"src", [&](const std::u16string& value) {
        std::u16string src = value;
        // One leading "./" is dropped, so "./f.html" compares as "f.html". An empty source is
        // refused, which also keeps it from matching an empty guess.
        if (src.rfind(u"./", 0) == 0)
            src.erase(0, 2);
        return !src.empty() &&
               (src == href || src == guess || (!relative.empty() && src == relative) ||
                (frame.host == parent.host && src == frame.path));
    });
}

// The position is checked again, so one that is not at a frame tag changes nothing. The new text
// goes in as given, within whatever quotes the tag already has, and offsets behind it shift when
// the length differs.
void SetFrameTagSrc(std::u16string& html, size_t position, const std::u16string& src) {
    if (position >= html.size() || html[position] != u'<' || !isFrameTag(html, position))
        return;
    if (std::optional<AttributeValue> value = attributeOf(html, position, u"src"))
        html.replace(value->start, value->length, src);
}

void ReplaceFrameSrc(std::u16string& html, const std::u16string& parentURL,
                     const std::u16string& name, const std::u16string& href,
                     const std::u16string& src) {
    // The source is tried both for an empty name and for a name that no tag has. Once a tag is
    // found by name the choice is final, even if it has no src to replace.
    std::optional<size_t> position = FindFrameTagByName(html, name);
    if (!position)
        position = FindFrameTagBySrc(html, parentURL, href);
    if (position)
        SetFrameTagSrc(html, *position, src);
}
