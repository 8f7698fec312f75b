#pragma once
// Loads a markup scheme from its URL: "builtin://" and a resource name the
// program carries, or "file:///" and a path. Loaded schemes are cached for
// the life of the process; errors go to the caller's ITranslationError
// object, when it gives one.

#include "webproxy/markup/markuptags.h"
#include "webproxy/markup/markuptagstokenizer.h"

#include "platform/com/unknown.h"

#include <istream>
#include <string>

class TokenTextStore;

class MarkupSchemeLoader {
public:
    // Scheme errors, by their codes in the engine error message table.
    enum ErrorCode : LONG {
        SchemeNotFound = 27,
        UnrecognizedInput = 28,
        SchemeNotReadWhole = 29,
        UnrecognizedAttribute = 30,
        EmptyAndAtomic = 31,
    };

    MarkupSchemeLoader() = default;

    // Replaces what `scheme` held by the scheme the URL names; a scheme that
    // cannot be found leaves it as it was. Any other URL loads nothing. The
    // scheme's text store becomes `store`.
    void Load(SGMLMarkupTags& scheme, const std::string& url, TokenTextStore* store,
              IUnknown* errorObject);

private:
    // False when reading failed part of the way.
    bool parse(SGMLMarkupTags& scheme, std::istream& source, const std::string& key);
    int next(std::u16string& text);
    void pushBack(int kind, std::u16string text);
    void readElement(SGMLMarkupTags& scheme, const std::u16string& tagText);
    void readList(NameSet& names);
    void readCharRef(SGMLMarkupTags& scheme, const std::u16string& charRefText);
    void report(LONG severity, LONG code, std::u16string_view argument);

    int pushedKind_ = 0;
    std::u16string pushedText_;
    MarkupTagsTokenizer tokenizer_;
    IUnknown* errorObject_ = nullptr;
};
