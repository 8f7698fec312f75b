/*
 * Builds a document tree from tokens with a stack of open elements: new nodes go under the top of
 * the stack, start tags push and end tags cut it back. The document sits at the bottom and is
 * never popped, so there is always a parent to append to.
 */
#include "bench/markuptree.h"

#include "webproxy/markup/characterreferences.h"
#include "webproxy/markup/tagattributes.h"
#include "webproxy/markup/token.h"

namespace {

char16_t lowerChar(char16_t c) {
    return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
}

std::u16string lowerCase(std::u16string_view name) {
    std::u16string lower(name);
    for (char16_t& c : lower)
        c = lowerChar(c);
    return lower;
}

std::u16string upperCase(std::u16string_view name) {
    std::u16string upper(name);
    for (char16_t& c : upper) {
        if (c >= u'a' && c <= u'z')
            c = char16_t(c - u'a' + u'A');
    }
    return upper;
}

// `lower` must already be in lower case; only `name` is folded, and only its ASCII letters.
bool sameName(std::u16string_view lower, std::u16string_view name) {
    if (lower.size() != name.size())
        return false;
    for (size_t i = 0; i < name.size(); ++i) {
        if (lowerChar(name[i]) != lower[i])
            return false;
    }
    return true;
}

} // namespace

MarkupTreeBuilder::MarkupTreeBuilder(const MarkupTags& scheme) : scheme_(scheme) {
    open_.push_back({&document_, nullptr});
}

// Nodes are held by pointer, so those on the stack stay put when a children vector grows.
MarkupNode& MarkupTreeBuilder::append(MarkupNode::Type type) {
    auto& children = open_.back().node->children;
    children.push_back(std::make_unique<MarkupNode>());
    children.back()->type = type;
    return *children.back();
}

// Extends a text node that is already the last child, so text split over several tokens, such as a
// character reference between words, ends up in one node.
void MarkupTreeBuilder::addText(std::u16string_view text) {
    auto& children = open_.back().node->children;
    if (children.empty() || children.back()->type != MarkupNode::Type::Text)
        append(MarkupNode::Type::Text);
    children.back()->text.append(text);
}

void MarkupTreeBuilder::Add(uint8_t kind, std::u16string_view text) {
    switch (kind) {
    case Kind::Eof:
    case Kind::TokenBreak:
        return;
    case Kind::MarkupCharRef:
        addText(CharactersOfReference(text, scheme_));
        return;
    case Kind::MarkupTag:
    case Kind::MarkupEndTag: {
        std::u16string_view name;
        TagForm form;
        if (!scheme_.ParseTag(text, &name, &form)) {
            addText(text);
        } else if (form == TagForm::EndTag) {
            endTag(name);
        } else if (text.starts_with(u"<!--")) {
            // The shortest closed comment, `<!---->`, has 7 characters. In `<!-->` the dashes
            // would serve both ends and the length would go below zero, so it keeps its tail as
            // text. `<!--a-->` has 8, giving end 5 and the text `a`.
            const size_t end =
                text.size() >= 7 && text.ends_with(u"-->") ? text.size() - 3 : text.size();
            append(MarkupNode::Type::Comment).text = text.substr(4, end - 4);
        } else if (name[0] == u'!' || name[0] == u'?') {
            append(MarkupNode::Type::Declaration).text = text;
        } else {
            startTag(text, name);
        }
        return;
    }
    default:
        addText(text);
    }
}

void MarkupTreeBuilder::startTag(std::u16string_view text, std::u16string_view name) {
    const TagProperties* properties = scheme_.PropertiesOf(name, TagForm::StartTag);
    if (properties != nullptr) {
        upperName_ = upperCase(name);
        // Stops at the document, at an element unknown to the scheme or at one that can contain
        // the new tag. An unknown tag closes nothing.
        while (open_.size() > 1 && open_.back().properties != nullptr &&
               !open_.back().properties->canContain.contains(upperName_))
            open_.pop_back();
    }
    MarkupNode& element = append(MarkupNode::Type::Element);
    element.name = lowerCase(name);
    // Relies on `name` being a view into `text`. Moving past the last attribute keeps a `>` inside
    // a quoted value from being taken for the tag's end.
    size_t tagEnd = size_t(name.data() - text.data()) + name.size();
    for (const TagAttribute& attribute : ScanTagAttributes(text)) {
        element.attributes.emplace_back(lowerCase(attribute.Name(text)),
                                        DecodeCharacterReferences(attribute.Value(text), scheme_));
        tagEnd = attribute.end;
    }
    if (properties != nullptr && properties->empty)
        return;
    // Pushed before its content is added, so that the text lands inside the element.
    open_.push_back({&element, properties});
    // An atomic element (SCRIPT, STYLE) comes with its content.
    tagEnd = text.find(u'>', tagEnd);
    if (tagEnd != std::u16string_view::npos && tagEnd + 1 < text.size())
        addText(text.substr(tagEnd + 1));
}

void MarkupTreeBuilder::endTag(std::u16string_view name) {
    // Also closes whatever was opened inside the match: with document, p and b open, an end tag
    // for p matches at 1 and leaves only the document.
    for (size_t i = open_.size(); i-- > 1;) {
        if (sameName(open_[i].node->name, name)) {
            open_.resize(i);
            return;
        }
    }
}

size_t CountElements(const MarkupNode& node) {
    size_t count = node.type == MarkupNode::Type::Element ? 1 : 0;
    for (const auto& child : node.children)
        count += CountElements(*child);
    return count;
}
