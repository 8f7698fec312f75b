#pragma once
// For the markup benchmark: the document tree a browser's parser builds,
// made from our HTML tokenizer's tokens, so that our side does the work
// gumbo's parse does. Elements keep their name in lower case and their
// attributes (names in lower case, values with character references
// decoded), text runs are joined and decoded, comments and declarations
// are nodes; start and end tags nest the elements as the scheme says
// (elements without end tag stay leaves, a start tag first closes the open
// elements that cannot contain it, an end tag closes its nearest open
// element, one that matches none is dropped).

#include "webproxy/markup/markuptags.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct MarkupNode {
    enum class Type : uint8_t { Document, Element, Text, Comment, Declaration };
    Type type = Type::Document;
    std::u16string name; // an element's
    std::vector<std::pair<std::u16string, std::u16string>> attributes;
    std::u16string text; // a text's, comment's or declaration's
    std::vector<std::unique_ptr<MarkupNode>> children;
};

class MarkupTreeBuilder {
public:
    explicit MarkupTreeBuilder(const MarkupTags& scheme);

    // One token of the tokenizer, by kind and text.
    void Add(uint8_t kind, std::u16string_view text);

    const MarkupNode& Document() const { return document_; }

private:
    MarkupNode& append(MarkupNode::Type type);
    void addText(std::u16string_view text);
    void startTag(std::u16string_view text, std::u16string_view name);
    void endTag(std::u16string_view name);

    struct Open {
        MarkupNode* node;
        const TagProperties* properties; // null for the document and unknown elements
    };

    const MarkupTags& scheme_;
    MarkupNode document_;
    std::vector<Open> open_;
    std::u16string upperName_;
};

// The elements under a node, the node itself included.
size_t CountElements(const MarkupNode& node);
