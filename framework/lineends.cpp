/*
 * Rewrites line ends in one pass, looking at neighbouring input characters so that a CR LF pair
 * counts as one line end.
 */
#include "framework/lineends.h"

namespace {

template <class Char> std::basic_string<Char> crLf(std::basic_string_view<Char> text) {
    std::basic_string<Char> out;
    // Each input character yields at most two, so this never has to grow.
    out.reserve(text.size() * 2);
    for (size_t i = 0; i < text.size(); ++i) {
        Char ch = text[i];
        // Looks back in the input, not the output: "\n\r" becomes "\r\n\r\n".
        if (ch == Char('\n') && (i == 0 || text[i - 1] != Char('\r')))
            out += Char('\r');
        out += ch;
        if (ch == Char('\r') && (i + 1 == text.size() || text[i + 1] != Char('\n')))
            out += Char('\n');
    }
    return out;
}

} // namespace

std::string MakeCrLfLineEnds(std::string_view text) {
    return crLf(text);
}

std::u16string MakeCrLfLineEnds(std::u16string_view text) {
    return crLf(text);
}

std::u16string MakeLfLineEnds(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r') {
            out += u'\n';
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}
