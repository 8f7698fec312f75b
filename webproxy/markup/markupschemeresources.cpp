#include "webproxy/markup/markupschemeresources.h"

#include "framework/stringhelpers.h"

std::string_view HtmlMarkupSchemeText(); // generated from htmlmarkup.scheme

std::optional<std::string_view> FindMarkupSchemeResource(std::string_view name) {
    if (EqualsIgnoreCaseAscii(name, "HTMLMARKUP") || EqualsIgnoreCaseAscii(name, "HTMLMARKUPJ"))
        return HtmlMarkupSchemeText();
    return std::nullopt;
}
