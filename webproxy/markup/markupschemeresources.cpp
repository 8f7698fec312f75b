/*
 * Finds a carried scheme text by its name in any ASCII case; both known names give one text,
 * others give nullopt.
 */
#include "webproxy/markup/markupschemeresources.h"

#include "framework/stringhelpers.h"

// Generated from htmlmarkup.scheme.
std::optional<std::string_view> EmbeddedMarkupScheme(std::string_view resource);

std::optional<std::string_view> FindMarkupSchemeResource(std::string_view name) {
    if (EqualsIgnoreCaseAscii(name, "HTMLMARKUP") || EqualsIgnoreCaseAscii(name, "HTMLMARKUPJ"))
        return EmbeddedMarkupScheme("htmlmarkup");
    return std::nullopt;
}
