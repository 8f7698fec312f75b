#pragma once
// The scanner of markup scheme texts: a small SGML-like text of TAG,
// CHARREF and list items. Bytes are read from a stream as they are needed;
// every token's text is converted to UTF-16 as code page 1252.

#include <istream>
#include <string>

class MarkupTagsTokenizer {
public:
    enum TokenKind {
        UnknownStartTag = 1,
        UnknownEndTag = 2,
        EndOfInput = 3,
        Comment = 4,
        Blanks = 5,
        WordItem = 6,
        RootElement = 7,
        TagItem = 8,
        EndOfTag = 9,
        CanContainItem = 10,
        EndOfCanContain = 11,
        RequiredContainersItem = 12,
        EndOfRequiredContainers = 13,
        DontCopyAttributesItem = 14,
        EndOfDontCopyAttributes = 15,
        TranslateAttributesItem = 16,
        EndOfTranslateAttributes = 17,
        CharRefItem = 18,
    };

    MarkupTagsTokenizer() = default;
    explicit MarkupTagsTokenizer(std::istream* input) : input_(input) {}
    void SetInput(std::istream* input);

    // The kind of the next token and its whole written text. Throws
    // std::ios_base::failure when the stream fails to read.
    int Next(std::u16string& text);

private:
    // True when the byte at `at` (from the current position) can be read.
    bool has(size_t at);
    unsigned char at(size_t offset) {
        return static_cast<unsigned char>(buffer_[position_ + offset]);
    }
    bool startsWithNoCase(size_t offset, const char* word);
    // Length of a keyword item at `offset` ("<" or "</" already matched):
    // the keyword, an optional attribute part, ">"; 0 when it does not match.
    size_t keywordItemLength(size_t offset, const char* keyword);
    // From `offset` up to and including the next ">", or to the end.
    size_t collectToGreaterThan(size_t offset);
    size_t commentLength();
    int scanStartItem(size_t& length);
    int scanEndItem(size_t leading, size_t& length);
    size_t optionalLineFeed(size_t length);

    std::istream* input_ = nullptr;
    std::string buffer_;
    size_t position_ = 0;
    bool ended_ = false;
};
