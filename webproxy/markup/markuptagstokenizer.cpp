/*
 * Cuts a scheme text into tokens, one for each call of Next. The first bytes choose how the
 * token's kind and length are worked out, and only then is its text converted and the position
 * moved on. Offsets count from the current position, not from the buffer's start, because has may
 * drop used bytes while a token is still being measured. A byte must be asked for with has before
 * at reads it.
 */
#include "webproxy/markup/markuptagstokenizer.h"

#include "framework/textconversions.h"

#include <cstring>

namespace {

constexpr size_t kReadSize = 4096;
constexpr unsigned kCodePage1252 = 1252;

bool isBlank(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

unsigned char upper(unsigned char c) {
    return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

struct Keyword {
    const char* word;
    int start;          // kind of "<WORD ...>"
    int end;            // kind of "</WORD ...>"
    bool startLineFeed; // the start item takes a line feed after its ">"
};

// An end kind of 0 means that the item has no end form, so "</CHARREF>" comes out as
// UnknownEndTag.
constexpr Keyword kKeywords[] = {
    {"VARNELSGML", MarkupTagsTokenizer::RootElement, 0, true},
    {"TAG", MarkupTagsTokenizer::TagItem, MarkupTagsTokenizer::EndOfTag, true},
    {"CANCONTAIN", MarkupTagsTokenizer::CanContainItem, MarkupTagsTokenizer::EndOfCanContain, true},
    {"REQUIREDCONTAINERS", MarkupTagsTokenizer::RequiredContainersItem,
     MarkupTagsTokenizer::EndOfRequiredContainers, true},
    {"DONTCOPYATTRIBUTES", MarkupTagsTokenizer::DontCopyAttributesItem,
     MarkupTagsTokenizer::EndOfDontCopyAttributes, false},
    {"TRANSLATEATTRIBUTES", MarkupTagsTokenizer::TranslateAttributesItem,
     MarkupTagsTokenizer::EndOfTranslateAttributes, false},
    {"CHARREF", MarkupTagsTokenizer::CharRefItem, 0, true},
};

} // namespace

void MarkupTagsTokenizer::SetInput(std::istream* input) {
    input_ = input;
    buffer_.clear();
    position_ = 0;
    ended_ = false;
}

bool MarkupTagsTokenizer::has(size_t offset) {
    while (position_ + offset >= buffer_.size()) {
        if (ended_ || !input_)
            return false;
        // Used bytes are dropped just before a refill, and only when more than one block of them
        // has gathered, so the rest isn't moved for each token.
        if (position_ > kReadSize) {
            buffer_.erase(0, position_);
            position_ = 0;
        }
        char chunk[kReadSize];
        input_->read(chunk, sizeof chunk);
        const std::streamsize got = input_->gcount();
        buffer_.append(chunk, size_t(got));
        if (input_->bad())
            throw std::ios_base::failure("the markup scheme could not be read");
        // A read shorter than the block sets eof. Its bytes are kept, and the stream isn't read
        // again.
        if (got == 0 || input_->eof())
            ended_ = true;
    }
    return true;
}

bool MarkupTagsTokenizer::startsWithNoCase(size_t offset, const char* word) {
    // Only the input is folded, so the word must be given in upper case.
    for (size_t i = 0; word[i]; ++i)
        if (!has(offset + i) || upper(at(offset + i)) != static_cast<unsigned char>(word[i]))
            return false;
    return true;
}

size_t MarkupTagsTokenizer::keywordItemLength(size_t offset, const char* keyword) {
    if (!startsWithNoCase(offset, keyword))
        return 0;
    size_t i = offset + std::strlen(keyword);
    if (!has(i))
        return 0;
    // For "<TAG>" at offset 1, i is 4 here and the result 5, the length of the whole item. In
    // "<TAGS>" an S follows the keyword, which gives 0.
    if (isBlank(at(i))) {
        while (has(i) && at(i) != '>')
            ++i;
        if (!has(i))
            return 0;
    }
    return at(i) == '>' ? i + 1 : 0;
}

size_t MarkupTagsTokenizer::collectToGreaterThan(size_t offset) {
    size_t i = offset;
    while (has(i) && at(i) != '>')
        ++i;
    return has(i) ? i + 1 : i;
}

size_t MarkupTagsTokenizer::optionalLineFeed(size_t length) {
    return has(length) && at(length) == '\n' ? length + 1 : length;
}

// "<!", blanks, "--", then up to a ">" that ends the collected text with "-->".
size_t MarkupTagsTokenizer::commentLength() {
    size_t i = 2;
    while (has(i) && isBlank(at(i)))
        ++i;
    if (!startsWithNoCase(i, "--"))
        return 0;
    // The search starts after the opening dashes, but the look back may use them, so "<!-->" is a
    // whole comment of 5 bytes. A comment without an end takes the rest of the input.
    for (i += 2;; ++i) {
        if (!has(i))
            return i;
        if (at(i) == '>' && i >= 2 && at(i - 1) == '-' && at(i - 2) == '-')
            return i + 1;
    }
}

int MarkupTagsTokenizer::scanStartItem(size_t& length) {
    if (has(1) && at(1) == '!') {
        if (size_t comment = commentLength()) {
            length = comment;
            return Comment;
        }
    }
    for (const Keyword& keyword : kKeywords) {
        if (size_t item = keywordItemLength(1, keyword.word)) {
            length = keyword.startLineFeed ? optionalLineFeed(item) : item;
            return keyword.start;
        }
    }
    length = optionalLineFeed(collectToGreaterThan(1));
    return UnknownStartTag;
}

int MarkupTagsTokenizer::scanEndItem(size_t leading, size_t& length) {
    for (const Keyword& keyword : kKeywords) {
        if (!keyword.end)
            continue;
        if (size_t item = keywordItemLength(leading + 2, keyword.word)) {
            length = keyword.end == EndOfTag ? optionalLineFeed(item) : item;
            return keyword.end;
        }
    }
    length = collectToGreaterThan(leading + 2);
    return UnknownEndTag;
}

int MarkupTagsTokenizer::Next(std::u16string& text) {
    int kind = 0;
    size_t length = 0;
    while (kind == 0) {
        if (!has(0)) {
            text.clear();
            return EndOfInput;
        }
        const unsigned char c = at(0);
        // Must come before the blank test, which would take the line feed as Blanks. Only a line
        // feed that starts the token and stands directly before the tag joins it: in "\n\n</TAG>"
        // the first two bytes become Blanks, and the end item starts at "<".
        if (c == '\n' && has(2) && at(1) == '<' && at(2) == '/') {
            kind = scanEndItem(1, length);
        } else if (c == '<' && has(1) && at(1) == '/') {
            kind = scanEndItem(0, length);
        } else if (c == '<') {
            kind = scanStartItem(length);
        } else if (isBlank(c)) {
            length = 1;
            while (has(length) && isBlank(at(length)))
                ++length;
            kind = Blanks;
        } else if (c == '/' || c == '>') {
            // The kind stays 0, so the loop goes on: "a/b" gives the words a and b and no token
            // for the slash.
            ++position_; // standing alone outside any item
        } else {
            length = 1;
            while (has(length) && !isBlank(at(length)) && at(length) != '/' && at(length) != '<' &&
                   at(length) != '>')
                ++length;
            kind = WordItem;
        }
    }
    text = MultiByteToWideInCodePage(std::string_view(buffer_).substr(position_, length),
                                     kCodePage1252);
    position_ += length;
    return kind;
}
