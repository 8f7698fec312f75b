/*
 * Parses a page into a gumbo tree and walks it once in document order, parents before children,
 * gathering title, rows, font faces and line breaks. The results are copies, so the tree is freed
 * before the page is returned.
 */
#include "editor/document/exportedpage.h"

#include <gumbo.h>

namespace {

// Joins the text of all descendants, so markup inside a cell vanishes but its words stay; comments
// and other node types add nothing.
std::string TextOf(const GumboNode* node) {
    if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE)
        return node->v.text.text;
    std::string text;
    if (node->type == GUMBO_NODE_ELEMENT) {
        const GumboVector& children = node->v.element.children;
        for (unsigned i = 0; i < children.length; ++i)
            text += TextOf(static_cast<const GumboNode*>(children.data[i]));
    }
    return text;
}

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \r\n");
    if (first == std::string::npos)
        return {};
    // For "\r\n ab " the first kept index is 3 and the last 4, giving a length of 2.
    return text.substr(first, text.find_last_not_of(" \r\n") - first + 1);
}

void Collect(const GumboNode* node, ExportedPage& page) {
    if (node->type != GUMBO_NODE_ELEMENT)
        return;
    const GumboElement& element = node->v.element;
    switch (element.tag) {
    case GUMBO_TAG_TITLE:
        page.title = TextOf(node);
        break;
    case GUMBO_TAG_TR:
        page.rows.emplace_back();
        break;
    case GUMBO_TAG_TD:
        // Needs a row to exist: the parser places table cells inside a tr, which is visited before
        // them.
        page.rows.back().push_back(Trimmed(TextOf(node)));
        break;
    case GUMBO_TAG_FONT:
        if (const GumboAttribute* face = gumbo_get_attribute(&element.attributes, "face"))
            page.fontFaces.push_back(face->value);
        break;
    case GUMBO_TAG_BR:
        ++page.lineBreaks;
        break;
    default:
        break;
    }
    // Children are visited even below a cell whose text is already taken, so its fonts and line
    // breaks are counted too.
    for (unsigned i = 0; i < element.children.length; ++i)
        Collect(static_cast<const GumboNode*>(element.children.data[i]), page);
}

} // namespace

ExportedPage ParseExportedPage(const std::string& html) {
    GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, html.data(), html.size());
    ExportedPage page;
    Collect(output->root, page);
    gumbo_destroy_output(&kGumboDefaultOptions, output);
    return page;
}
