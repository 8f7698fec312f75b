/*
 * Finds attributes in a tag's text by one forward scan, and puts a new value in the place of an
 * old one. ScanTagAttributes and FindTagAttribute share that scan and differ in the visitor they
 * pass: the first collects everything, the second stops at its match. Results are offsets into the
 * tag, not copies, so ReplaceAttributeValue must be given the same text the attribute was found
 * in.
 */
#include "webproxy/markup/tagattributes.h"

#include "webproxy/markup/tagtokens.h"

namespace {

bool isSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// Hands each attribute to `visit` until it answers true.
template <class Visit> void scanAttributes(std::u16string_view tag, Visit visit) {
    // The tag's closing ">": where a quote that is never closed ends.
    const size_t lastClose = tag.rfind(u'>');
    // Only a bound for the scan: with an atomic element's content behind the tag the last ">" may
    // lie in that content, and the scan stops earlier, at the first ">" outside quotes.
    const size_t limit = lastClose == std::u16string_view::npos ? tag.size() : lastClose;
    size_t at = 0;
    while (at < tag.size() && isSpace(tag[at]))
        ++at;
    // End tags, comments and declarations have no attributes.
    if (at + 1 >= tag.size() || tag[at] != u'<' || tag[at + 1] == u'/' || tag[at + 1] == u'!' ||
        tag[at + 1] == u'?')
        return;
    ++at;
    while (at < limit && !isSpace(tag[at]) && tag[at] != u'>' && tag[at] != u'/')
        ++at;
    while (at < limit) {
        while (at < limit && (isSpace(tag[at]) || tag[at] == u'/'))
            ++at;
        if (at >= limit || tag[at] == u'>')
            break;
        TagAttribute attribute;
        attribute.start = at;
        // A name may begin with "=" (nothing else could take it).
        ++at;
        while (at < limit && !isSpace(tag[at]) && tag[at] != u'=' && tag[at] != u'>' &&
               tag[at] != u'/')
            ++at;
        attribute.nameEnd = at;
        // Looks ahead for "=" without moving `at`, so an attribute without a value ends right at
        // its name and not after the blanks.
        size_t afterName = at;
        while (afterName < limit && isSpace(tag[afterName]))
            ++afterName;
        if (afterName < limit && tag[afterName] == u'=') {
            attribute.hasValue = true;
            attribute.equalsAfterName = afterName == at;
            at = afterName + 1;
            while (at < limit && isSpace(tag[at]))
                ++at;
            if (at < limit && (tag[at] == u'"' || tag[at] == u'\'')) {
                attribute.quote = tag[at];
                attribute.valueStart = at + 1;
                size_t close = tag.find(attribute.quote, attribute.valueStart);
                if (close == std::u16string_view::npos) {
                    // With title="x> the value is x, and the ">" is left outside it.
                    attribute.valueEnd = attribute.end = limit;
                } else {
                    attribute.valueEnd = close;
                    attribute.end = close + 1;
                }
            } else {
                attribute.valueStart = at;
                // A "/" does not end an unquoted value: src=i/> has the value i/.
                while (at < limit && !isSpace(tag[at]) && tag[at] != u'>')
                    ++at;
                attribute.valueEnd = attribute.end = at;
            }
            at = attribute.end;
        } else {
            attribute.valueStart = attribute.valueEnd = attribute.end = at;
        }
        if (visit(attribute))
            return;
    }
}

} // namespace

std::vector<TagAttribute> ScanTagAttributes(std::u16string_view tag) {
    std::vector<TagAttribute> attributes;
    scanAttributes(tag, [&](const TagAttribute& attribute) {
        attributes.push_back(attribute);
        return false;
    });
    return attributes;
}

std::optional<TagAttribute> FindTagAttribute(std::u16string_view tag, std::u16string_view name) {
    std::optional<TagAttribute> found;
    // With duplicates the first one wins, since a match ends the scan.
    scanAttributes(tag, [&](const TagAttribute& attribute) {
        if (SameNameNoCase(attribute.Name(tag), name))
            found = attribute;
        return found.has_value();
    });
    return found;
}

std::u16string ReplaceAttributeValue(std::u16string_view tag, const TagAttribute& attribute,
                                     std::u16string_view escapedValue) {
    // A quoted value starts after its quote, so this part already holds the opening quote. No "="
    // is added: the attribute must have one.
    std::u16string text(tag.substr(0, attribute.valueStart));
    if (!attribute.quote)
        text += u'"';
    text += escapedValue;
    // A quote that was never closed is closed here, before the tag's ">".
    if (!attribute.quote || attribute.valueEnd >= tag.size() ||
        tag[attribute.valueEnd] != attribute.quote)
        text += attribute.quote ? attribute.quote : u'"';
    // For a value that was closed, this rest begins with the old closing quote, which is why none
    // was added above.
    text += tag.substr(attribute.valueEnd);
    return text;
}
