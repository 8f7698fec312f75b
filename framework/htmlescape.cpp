/*
 * Copies text one code unit at a time and replaces the units that have a meaning in markup or
 * script. The two EscapeHTML overloads share one template, so both string widths get the same
 * entities. EscapeScriptString stands apart because it writes numeric escapes, which a script
 * parser reads and an HTML parser leaves alone.
 */
#include "framework/htmlescape.h"

namespace {

template <class String> String escapeHTML(const String& text) {
    String escaped;
    escaped.reserve(text.size());
    for (auto c : text) {
        const char* entity = nullptr;
        switch (c) {
        case '&':
            entity = "&amp;";
            break;
        case '<':
            entity = "&lt;";
            break;
        case '>':
            entity = "&gt;";
            break;
        case '"':
            entity = "&quot;";
            break;
        case '\'':
            entity = "&#39;";
            break;
        default:
            escaped.push_back(c);
            continue;
        }
        // The entities are ASCII, so widening each char to the string's own unit keeps the
        // character.
        for (const char* e = entity; *e; ++e)
            escaped.push_back(typename String::value_type(*e));
    }
    return escaped;
}

} // namespace

std::u16string EscapeHTML(const std::u16string& text) {
    return escapeHTML(text);
}

std::string EscapeHTML(const std::string& text) {
    return escapeHTML(text);
}

std::u16string EscapeScriptString(const std::u16string& text) {
    static const char16_t hex[] = u"0123456789abcdef";
    std::u16string escaped;
    for (char16_t c : text) {
        bool plain = c >= 0x20 && c != '"' && c != '\'' && c != '\\' && c != '<' && c != '>' &&
                     c != '&' && c != 0x2028 && c != 0x2029 && c != 0x7F;
        if (plain) {
            escaped.push_back(c);
            continue;
        }
        escaped += u"\\u";
        // Four digits, highest first: '<' is 0x3C and gives 0, 0, 3, c.
        for (int shift = 12; shift >= 0; shift -= 4)
            escaped.push_back(hex[(c >> shift) & 0xF]);
    }
    return escaped;
}
