#pragma once
// Keeps what a form's choices send. An OPTION element without a value
// attribute sends its text, which translation would change: before the
// page goes to the engine, each such element whose text ends where the
// choice ends (at the next OPTION, OPTGROUP, HR or SELECT tag, or at an
// end tag of OPTION, OPTGROUP, SELECT or DATALIST) is given that text as
// its value, its white space collapsed as a browser takes it. A text with
// other markup in it is left as it is.
//
// The page is read as it comes, in pieces of any length; only an OPTION tag
// and the text after it are held back, and no more than kMostHeld
// characters of them. What a browser does not read as tags (comments,
// declarations, the content of SCRIPT, STYLE, TEXTAREA, TITLE and the
// like, all of a page after PLAINTEXT) passes as it is.

#include <string>
#include <string_view>

class OptionValueKeeper {
public:
    static constexpr size_t kMostHeld = 16384;

    // The page so far with the values put in, as far as it is decided; the
    // rest is held for the next piece.
    std::u16string Take(std::u16string_view piece);
    // The page's end: what was held.
    std::u16string Finish();

private:
    enum class State {
        Text,
        TagOpen,         // after "<"
        EndTagOpen,      // after "</"
        TagName,         // in a tag's name
        InTag,           // among its attributes
        BeforeValue,     // after "="
        DoubleQuoted,    // in a value in double quotes
        SingleQuoted,    // in a value in single quotes
        DeclarationOpen, // after "<!"
        DeclarationDash, // after "<!-"
        Comment,         // after "<!--"
        CommentBang,     // after "--!" in a comment
        BogusComment,    // up to the next ">"
        RawText,         // the content of an element a browser reads as text
        PlainText,       // everything after PLAINTEXT
    };

    // Where the next character that `step` must see lies, from `at`, while
    // nothing is held: those before it pass as they are.
    size_t quietRunEnd(std::u16string_view piece, size_t at) const;
    // One character, with `out` the page so far.
    void step(char16_t c, std::u16string& out);
    void put(char16_t c, std::u16string& out);
    void nameBegins(char16_t c, bool endTag, std::u16string& out);
    void tagNameEnds(std::u16string& out);
    void tagEnds(std::u16string& out);
    // Writes what is held: the OPTION tag given `value` when there is one,
    // else as it stands, up to `upTo`; the rest stays held.
    void release(std::u16string& out, size_t upTo, bool withValue);
    void releaseAll(std::u16string& out) { release(out, held_.size(), false); }

    State state_ = State::Text;
    std::u16string name_; // the tag's name so far, lower case
    bool endTag_ = false;
    std::u16string rawTextEnd_; // "</" and the name of the element of raw text
    size_t rawMatched_ = 0;
    // Characters of a comment since its "<!--", and the dashes at its end.
    size_t commentLength_ = 0;
    size_t dashes_ = 0;

    // What is held: a tag from its "<" while it may be an OPTION tag, or an
    // OPTION tag and the choice's text after it.
    std::u16string held_;
    bool option_ = false;
    bool inOptionTag_ = false;
    size_t textStart_ = 0;   // past the OPTION tag in `held_`
    size_t markupStart_ = 0; // where the markup after the text starts in `held_`
};
