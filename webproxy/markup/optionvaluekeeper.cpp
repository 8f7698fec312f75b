/*
 * Copies a page through a state machine and puts a value attribute into OPTION tags on the way.
 * `Take` passes runs that cannot change the state and feeds the rest to `step`, which follows
 * tags, quotes, comments and raw text. Undecided characters gather in `held_` by way of `put`;
 * `tagNameEnds` and `tagEnds` judge them, and `release` writes them out with or without a value.
 * The state lives on between calls, so a page may be cut at any character, and `Finish` has to
 * come last to write what is still held.
 */
#include "webproxy/markup/optionvaluekeeper.h"

#include "webproxy/markup/tagattributes.h"

#include <algorithm>

namespace {

// In `markupStart_`, says that no markup begins in what is held.
constexpr size_t kNone = size_t(-1);
// Longer names are none of the ones looked for.
constexpr size_t kLongestName = 16;
// "<option", after which the value goes.
constexpr size_t kOptionTagStart = 7;

bool isSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r';
}

bool isLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

char16_t lower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
}

// Compares exactly, so the name has to be in lower case already; an emptied name matches nothing.
bool isOneOf(std::u16string_view name, std::initializer_list<std::u16string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The markup that ends a choice's text (and the choice) where it stands.
bool endsChoice(std::u16string_view name, bool endTag) {
    // HR counts only as a start tag and DATALIST only as an end tag.
    return endTag ? isOneOf(name, {u"option", u"optgroup", u"select", u"datalist"})
                  : isOneOf(name, {u"option", u"optgroup", u"hr", u"select"});
}

bool isRawTextElement(std::u16string_view name) {
    return isOneOf(name, {u"script", u"style", u"xmp", u"iframe", u"noembed", u"noframes",
                          u"noscript", u"textarea", u"title"});
}

// The text as a browser takes it for the value: white space collapsed and
// trimmed; in double quotes.
std::u16string quotedValueOf(std::u16string_view text) {
    std::u16string value;
    bool space = false;
    for (char16_t c : text) {
        if (isSpace(c)) {
            // White space before the first character is forgotten, and later white space is
            // written only once another character follows, so "\n small\t dog \n" gives "small
            // dog".
            space = !value.empty();
            continue;
        }
        if (space)
            value += u' ';
        space = false;
        // Only the quote is replaced, since it would end the attribute. An "&" stays, because the
        // text is markup already and "&amp;" must not be escaped twice.
        if (c == u'"')
            value += u"&quot;";
        else
            value += c;
    }
    return value;
}

} // namespace

std::u16string OptionValueKeeper::Take(std::u16string_view piece) {
    std::u16string out;
    out.reserve(piece.size());
    for (size_t at = 0; at < piece.size();) {
        // Characters that change nothing go on a run at a time.
        if (held_.empty()) {
            // The search gives npos when nothing is found, which `min` turns into the end of the
            // piece.
            const size_t run = std::min(piece.size(), quietRunEnd(piece, at));
            // A run inside a comment holds no dash, so it breaks any row of dashes counted before
            // it, yet its length still counts.
            if (state_ == State::Comment && run > at) {
                commentLength_ += run - at;
                dashes_ = 0;
            }
            out += piece.substr(at, run - at);
            at = run;
            if (at == piece.size())
                break;
        }
        step(piece[at++], out);
    }
    return out;
}

size_t OptionValueKeeper::quietRunEnd(std::u16string_view piece, size_t at) const {
    switch (state_) {
    case State::Text:
        return piece.find(u'<', at);
    case State::PlainText:
        return piece.size();
    case State::InTag:
        return piece.find_first_of(u">=", at);
    case State::DoubleQuoted:
        return piece.find(u'"', at);
    case State::SingleQuoted:
        return piece.find(u'\'', at);
    case State::BogusComment:
        return piece.find(u'>', at);
    case State::Comment:
        return piece.find_first_of(u"->!", at);
    // Once part of the end tag has matched, each character has to be compared by `step`.
    case State::RawText:
        return rawMatched_ == 0 ? piece.find(u'<', at) : at;
    default:
        return at;
    }
}

std::u16string OptionValueKeeper::Finish() {
    std::u16string out;
    // A choice's text ends with the page; markup left open is read on to
    // the page's end and holds no text.
    const bool textEnded = state_ == State::Text || state_ == State::TagOpen;
    // In "<option>dog<" the last "<" never became a tag, so the value is "dog<". In
    // "<option>dog<b" a tag name has begun, and the text goes out without a value.
    release(out, held_.size(), option_ && !inOptionTag_ && textEnded);
    state_ = State::Text;
    return out;
}

void OptionValueKeeper::put(char16_t c, std::u16string& out) {
    if (held_.empty()) {
        out += c;
        return;
    }
    // While anything is held, later characters must queue behind it, or the page would come out in
    // the wrong order.
    held_ += c;
    if (held_.size() > kMostHeld)
        release(out, held_.size(), false);
}

void OptionValueKeeper::release(std::u16string& out, size_t upTo, bool withValue) {
    // With "<option>dog</option" held, `textStart_` is 8 and `upTo` 11: out goes "<option", then
    // the value "dog", then ">dog", and "</option" stays held. The tag's own letters are copied,
    // so its capitals survive.
    const std::u16string_view held(held_);
    const std::u16string value =
        withValue ? quotedValueOf(held.substr(textStart_, upTo - textStart_)) : std::u16string();
    // Blank text gives an empty value, and the tag is then written as it stood.
    if (!value.empty()) {
        out += held.substr(0, kOptionTagStart);
        out += u" value=\"" + value + u"\"";
        out += held.substr(kOptionTagStart, upTo - kOptionTagStart);
    } else {
        out += held.substr(0, upTo);
    }
    // `held` is a view into `held_`, so this may only come after the last use of it.
    held_.erase(0, upTo);
    option_ = false;
    inOptionTag_ = false;
    // What remains is the tag that ended the text, and it now starts at 0.
    markupStart_ = held_.empty() ? kNone : 0;
}

void OptionValueKeeper::tagNameEnds(std::u16string& out) {
    if (name_.size() > kLongestName)
        name_.clear();
    // One OPTION tag can both end a choice and start the next. The old choice is therefore
    // released first, which clears `option_` and leaves the new "<option" at the front of `held_`.
    const bool optionStarts = !endTag_ && name_ == u"option";
    if (option_ && !inOptionTag_ && endsChoice(name_, endTag_))
        release(out, markupStart_, true);
    if (!option_ && optionStarts) {
        option_ = true;
        inOptionTag_ = true;
        markupStart_ = kNone;
        return;
    }
    // Neither a new choice nor the plain end of one: an ordinary tag, or other markup in a
    // choice's text, which then gets no value.
    release(out, held_.size(), false);
}

void OptionValueKeeper::tagEnds(std::u16string& out) {
    if (option_ && inOptionTag_) {
        // The attributes are known only now that the whole tag is held. A tag with its own value
        // needs no more holding; otherwise the text starts right after the ">".
        if (FindTagAttribute(held_, u"value")) {
            release(out, held_.size(), false);
        } else {
            inOptionTag_ = false;
            textStart_ = held_.size();
        }
    }
    state_ = State::Text;
    // An end tag such as "</script>" must not open raw text again.
    if (endTag_)
        return;
    if (name_ == u"plaintext") {
        state_ = State::PlainText;
    } else if (isRawTextElement(name_)) {
        state_ = State::RawText;
        rawTextEnd_ = u"</" + name_;
        rawMatched_ = 0;
    }
}

void OptionValueKeeper::nameBegins(char16_t c, bool endTag, std::u16string& out) {
    state_ = State::TagName;
    endTag_ = endTag;
    name_.assign(1, lower(c));
    put(c, out);
}

void OptionValueKeeper::step(char16_t c, std::u16string& out) {
    switch (state_) {
    case State::Text:
        if (c == u'<') {
            // In a choice's text this marks where the text would end if the "<" turns out to begin
            // a tag that ends the choice.
            if (held_.empty() || option_)
                markupStart_ = held_.size();
            if (held_.empty()) {
                held_.assign(1, u'<');
                return void(state_ = State::TagOpen);
            }
            state_ = State::TagOpen;
        }
        return put(c, out);
    case State::TagOpen:
        if (isLetter(c))
            return nameBegins(c, false, out);
        if (c == u'/')
            return put(c, out), void(state_ = State::EndTagOpen);
        if (c == u'!' || c == u'?') {
            // Markup in a choice's text: it is left as it stands.
            put(c, out);
            release(out, held_.size(), false);
            return void(state_ = c == u'!' ? State::DeclarationOpen : State::BogusComment);
        }
        // A "<" of text.
        if (option_ && !inOptionTag_)
            markupStart_ = kNone;
        else
            release(out, held_.size(), false);
        // The character is read again as text, so in "<<b" the second "<" can still open a tag.
        state_ = State::Text;
        return step(c, out);
    case State::EndTagOpen:
        if (isLetter(c))
            return nameBegins(c, true, out);
        put(c, out);
        release(out, held_.size(), false);
        // "</>" is nothing; "</" and anything else a comment to the next ">".
        return void(state_ = c == u'>' ? State::Text : State::BogusComment);
    case State::TagName:
        if (isSpace(c) || c == u'/' || c == u'>') {
            // The name is judged before its ending character is put: after that, `c` joins `held_`
            // for an OPTION tag and goes straight to `out` for other tags.
            tagNameEnds(out);
            put(c, out);
            if (c == u'>')
                return tagEnds(out);
            return void(state_ = State::InTag);
        }
        // Stops at one character past the limit, which is enough for `tagNameEnds` to see that the
        // name is too long.
        if (name_.size() <= kLongestName)
            name_ += lower(c);
        return put(c, out);
    case State::InTag:
        put(c, out);
        if (c == u'>')
            return tagEnds(out);
        // Quotes matter only after "=", where they can hide a ">" from the search for the tag's
        // end.
        if (c == u'=')
            state_ = State::BeforeValue;
        return;
    case State::BeforeValue:
        put(c, out);
        if (c == u'"')
            state_ = State::DoubleQuoted;
        else if (c == u'\'')
            state_ = State::SingleQuoted;
        else if (c == u'>')
            tagEnds(out);
        else if (!isSpace(c))
            state_ = State::InTag;
        return;
    case State::DoubleQuoted:
    case State::SingleQuoted:
        put(c, out);
        if (c == (state_ == State::DoubleQuoted ? u'"' : u'\''))
            state_ = State::InTag;
        return;
    case State::DeclarationOpen:
        if (c != u'-') {
            // The character is read again under the new state, so the ">" of "<!>" ends it at
            // once.
            state_ = State::BogusComment;
            return step(c, out);
        }
        // Nothing has been held since the "<!" was released, so characters go directly to `out`.
        out += c;
        return void(state_ = State::DeclarationDash);
    case State::DeclarationDash:
        if (c != u'-') {
            state_ = State::BogusComment;
            return step(c, out);
        }
        out += c;
        commentLength_ = 0;
        dashes_ = 0;
        return void(state_ = State::Comment);
    case State::Comment:
        out += c;
        // Counted before the test below: for "<!-->" the length is 1 with 0 dashes, for "<!--->"
        // it is 2 with 1 dash.
        ++commentLength_;
        if (c == u'-') {
            ++dashes_;
        } else if (c == u'>' && (dashes_ >= 2 || dashes_ + 1 == commentLength_)) {
            // "-->", and "<!-->" and "<!--->" end where they stand.
            state_ = State::Text;
        } else if (c == u'!' && dashes_ >= 2) {
            state_ = State::CommentBang;
        } else {
            dashes_ = 0;
        }
        return;
    case State::CommentBang:
        out += c;
        dashes_ = c == u'-' ? 1 : 0;
        commentLength_ = kNone;
        state_ = c == u'>' ? State::Text : State::Comment;
        return;
    case State::BogusComment:
        out += c;
        if (c == u'>')
            state_ = State::Text;
        return;
    case State::RawText:
        out += c;
        if (rawMatched_ == rawTextEnd_.size()) {
            // The end tag's name is whole: it ends the raw text unless more
            // of a name follows.
            if (isSpace(c) || c == u'/' || c == u'>') {
                // Sets up the end tag as if its name had just been read, so that `tagEnds` goes
                // back to text.
                name_ = rawTextEnd_.substr(2);
                endTag_ = true;
                if (c == u'>')
                    return tagEnds(out);
                return void(state_ = State::InTag);
            }
            rawMatched_ = 0;
        }
        // "<" occurs only at the start of the pattern, so after a mismatch the match can restart
        // at 0 or 1 without looking back.
        if (lower(c) == rawTextEnd_[rawMatched_])
            ++rawMatched_;
        else
            rawMatched_ = c == u'<' ? 1 : 0;
        return;
    case State::PlainText:
        out += c;
        return;
    }
}
