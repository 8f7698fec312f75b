/*
 * Fills a scheme's tables from a text the program carries or from a file. Load picks the source by
 * the URL's prefix and asks the cache first; on a miss, parse pulls tokens through next and lets
 * the element and character reference readers add what they find. A token that belongs to an outer
 * level goes back through pushBack, so an item without its end tag does not swallow the one after
 * it. Faults in the text are reported and reading goes on, and only a text read to its end is
 * cached.
 */
#include "webproxy/markup/markupschemeloader.h"

#include "engine/dictionarylist.h"
#include "framework/textconversions.h"
#include "webproxy/markup/markupschemeresources.h"
#include "webproxy/markup/schemecache.h"
#include "webproxy/markup/translationerrorhelper.h"
#include "webproxy/server/proxystrings.h"

#include <fstream>
#include <sstream>
#include <vector>

namespace {

constexpr char kBuiltinPrefix[] = "builtin://";
constexpr char kFilePrefix[] = "file:///";
constexpr LONG kSeverityError = 3;
constexpr LONG kSeverityWarning = 2;

// Carriage returns count as blanks here, so scheme texts with "\r\n" line ends split into the same
// words.
bool isBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f';
}

// The words of an item's text after its keyword, up to its ">".
std::vector<std::u16string> attributeWords(const std::u16string& itemText, size_t keywordLength) {
    // For "<TAG NAME=X BREAKING>" and a keyword length of 4 the words are "NAME=X" and "BREAKING".
    // Quotes do not hold blanks together.
    std::vector<std::u16string> words;
    // Without a ">" find gives npos, which the minimum turns into the length of the text.
    const size_t end = std::min(itemText.find(u'>'), itemText.size());
    size_t i = std::min(keywordLength, end);
    while (i < end) {
        while (i < end && isBlank(itemText[i]))
            ++i;
        const size_t start = i;
        while (i < end && !isBlank(itemText[i]))
            ++i;
        // Blanks before the ">" leave an empty run at the end, which is no word.
        if (i > start)
            words.push_back(itemText.substr(start, i - start));
    }
    return words;
}

std::u16string upper(std::u16string text) {
    ToUpperW(text);
    return text;
}

// Only the word is folded, so the prefix must be given in upper case.
bool beginsWithNoCase(const std::u16string& word, std::u16string_view prefix) {
    return word.size() >= prefix.size() && upper(word.substr(0, prefix.size())) == prefix;
}

// Without one leading and one trailing double quote.
std::u16string unquoted(std::u16string value) {
    // Each quote is removed on its own, so a value with just one of them loses that one. The
    // second test for emptiness matters for a value that was a single quote.
    if (!value.empty() && value.front() == u'"')
        value.erase(0, 1);
    if (!value.empty() && value.back() == u'"')
        value.pop_back();
    return value;
}

// A word without "=" gives an empty value, which readCharRef treats as a missing name or number.
std::u16string afterEquals(const std::u16string& word) {
    const size_t equals = word.find(u'=');
    return equals == word.npos ? std::u16string() : unquoted(word.substr(equals + 1));
}

// Hexadecimal after one optional "x"; false when there are no digits or the
// value does not fit one code unit.
bool hexCodeUnit(std::u16string digits, char16_t& unit) {
    // "xa0" loses its "x" and becomes 10 * 16 + 0 = 0xA0.
    if (!digits.empty() && (digits[0] == u'x' || digits[0] == u'X'))
        digits.erase(0, 1);
    uint32_t value = 0;
    size_t used = 0;
    for (char16_t c : digits) {
        int digit = c >= u'0' && c <= u'9'   ? c - u'0'
                    : c >= u'A' && c <= u'F' ? c - u'A' + 10
                    : c >= u'a' && c <= u'f' ? c - u'a' + 10
                                             : -1;
        // The first character that is no hexadecimal digit ends the number; the digits before it
        // still count.
        if (digit < 0)
            break;
        value = value * 16 + uint32_t(digit);
        // Checked after each digit, so the 32-bit value cannot overflow: it is at most 0xFFFF
        // before the next multiplication. "12345" fails at its fifth digit.
        if (value > 0xFFFF)
            return false;
        ++used;
    }
    unit = char16_t(value);
    return used > 0;
}

} // namespace

void MarkupSchemeLoader::Load(SGMLMarkupTags& scheme, const std::string& url, TokenTextStore* store,
                              IUnknown* errorObject) {
    // Kept as a plain pointer for report, so the object must live until Load returns.
    errorObject_ = errorObject;
    // A token left over from an earlier load must not be read as the start of this text.
    pushedKind_ = 0;
    if (HasBuiltinUrlPrefix(url)) {
        const std::string key = url.substr(sizeof kBuiltinPrefix - 1);
        if (!SchemeCache::Lookup(key, false, scheme)) {
            const auto text = FindMarkupSchemeResource(key);
            // This is settled before parse clears the scheme, so a missing resource leaves both
            // the tables and the text store as they were.
            if (!text || text->empty()) {
                report(kSeverityError, SchemeNotFound, MultiByteToWideInCodePage(key, 1252));
                return;
            }
            std::istringstream source{std::string(*text)};
            if (parse(scheme, source, key))
                SchemeCache::Store(key, false, scheme);
        }
    } else if (HasFileUrlPrefix(url)) {
        const std::string path = url.substr(sizeof kFilePrefix - 1);
        if (!SchemeCache::Lookup(path, true, scheme)) {
            std::ifstream source(path, std::ios::binary);
            // As with a missing resource, the scheme has not been touched yet.
            if (!source) {
                report(kSeverityError, SchemeNotFound, MultiByteToWideInCodePage(path, 1252));
                return;
            }
            // After a failed read the scheme keeps what was read and still gets its text store,
            // but the next load of this path parses again.
            if (parse(scheme, source, path))
                SchemeCache::Store(path, true, scheme);
        }
    } else {
        return;
    }
    // Set on the common way out, so that the caller's store applies whether the tables came from
    // the cache or from parsing.
    scheme.SetTextStore(store);
}

bool MarkupSchemeLoader::parse(SGMLMarkupTags& scheme, std::istream& source,
                               const std::string& key) {
    scheme.Clear();
    // The tokenizer reads through this pointer, so the stream must outlive the loop below.
    tokenizer_.SetInput(&source);
    try {
        std::u16string text;
        while (true) {
            switch (const int kind = next(text)) {
            case MarkupTagsTokenizer::EndOfInput:
                return true;
            case MarkupTagsTokenizer::Comment:
            case MarkupTagsTokenizer::Blanks:
            case MarkupTagsTokenizer::RootElement:
                break;
            case MarkupTagsTokenizer::TagItem:
                readElement(scheme, text);
                break;
            // At the top level this list holds for every element; inside a TAG, readElement takes
            // the same item for that element alone.
            case MarkupTagsTokenizer::TranslateAttributesItem: {
                NameSet names;
                readList(names);
                for (const std::u16string& name : names)
                    scheme.AddGlobalTranslateAttribute(name);
                // readList leaves the token that ended the list. The list's own end tag is dropped
                // here, as the loop would report it as unrecognized; another token is put back for
                // the loop to handle.
                const int after = next(text);
                if (after != MarkupTagsTokenizer::EndOfTranslateAttributes)
                    pushBack(after, text);
                break;
            }
            case MarkupTagsTokenizer::CharRefItem:
                readCharRef(scheme, text);
                break;
            default:
                (void)kind;
                report(kSeverityWarning, UnrecognizedInput, text);
                break;
            }
        }
    } catch (const std::ios_base::failure&) {
        // Elements added before the failure stay in the scheme; the one being read is lost,
        // because readElement adds it only at its end.
        report(kSeverityWarning, SchemeNotReadWhole, MultiByteToWideInCodePage(key, 1252));
        return false;
    }
}

// The token pushed back comes before new input. A kind of 0 means that none is held.
int MarkupSchemeLoader::next(std::u16string& text) {
    if (pushedKind_ != 0) {
        const int kind = pushedKind_;
        pushedKind_ = 0;
        text = std::move(pushedText_);
        return kind;
    }
    return tokenizer_.Next(text);
}

// There is room for one token, and a second would overwrite the first. Callers push back only the
// token they have just taken, when the place is empty.
void MarkupSchemeLoader::pushBack(int kind, std::u16string text) {
    pushedKind_ = kind;
    pushedText_ = std::move(text);
}

void MarkupSchemeLoader::readElement(SGMLMarkupTags& scheme, const std::u16string& tagText) {
    TagProperties properties;
    std::u16string name;
    // 4 is the length of "<TAG".
    for (const std::u16string& word : attributeWords(tagText, 4)) {
        const std::u16string keyword = upper(word);
        if (keyword == u"EMPTY")
            properties.empty = true;
        else if (keyword == u"TREATASEMPTY")
            properties.treatAsEmpty = true;
        else if (keyword == u"BREAKING")
            properties.breaking = true;
        else if (keyword == u"DONTCOPY")
            properties.dontCopy = true;
        else if (keyword == u"DONTTRANSLATE")
            properties.dontTranslate = true;
        else if (beginsWithNoCase(word, u"NAME="))
            name = unquoted(word.substr(5));
        else
            report(kSeverityWarning, UnrecognizedAttribute, word);
    }
    if (properties.empty && properties.treatAsEmpty) {
        // The two flags exclude each other and TREATASEMPTY wins. The name is reported as the text
        // spells it, since it is upper-cased only when the element is added.
        report(kSeverityWarning, EmptyAndAtomic, name);
        properties.empty = false;
    }
    for (bool open = true; open;) {
        std::u16string text;
        switch (const int kind = next(text)) {
        case MarkupTagsTokenizer::CanContainItem:
            readList(properties.canContain);
            break;
        case MarkupTagsTokenizer::RequiredContainersItem:
            readList(properties.requiredContainers);
            break;
        case MarkupTagsTokenizer::DontCopyAttributesItem:
            readList(properties.dontCopyAttributes);
            break;
        case MarkupTagsTokenizer::TranslateAttributesItem:
            readList(properties.translateAttributes);
            break;
        // The end of the input closes the element too, and the element is still added. parse then
        // asks for another token and has to get the end of input again to stop.
        case MarkupTagsTokenizer::EndOfInput:
        case MarkupTagsTokenizer::EndOfTag:
            open = false;
            break;
        // These cannot stand inside an element, so they end it and go back to parse. In "<TAG
        // NAME=A><TAG NAME=B>" the second item closes A and is then read as B.
        case MarkupTagsTokenizer::UnknownStartTag:
        case MarkupTagsTokenizer::UnknownEndTag:
        case MarkupTagsTokenizer::WordItem:
        case MarkupTagsTokenizer::RootElement:
        case MarkupTagsTokenizer::TagItem:
        case MarkupTagsTokenizer::CharRefItem:
            pushBack(kind, std::move(text));
            open = false;
            break;
        default:
            break; // blanks, comments and the ends of lists
        }
    }
    // An element without a name is dropped, with no report of its own.
    if (!name.empty())
        scheme.AddTag(upper(name), properties);
}

// Adds to what the set holds, so repeated lists of one element merge. The first token that is not
// a word, comment or blank ends the list and is put back, which lets </TAG> close an unfinished
// list and its element together.
void MarkupSchemeLoader::readList(NameSet& names) {
    std::u16string text;
    while (true) {
        const int kind = next(text);
        if (kind == MarkupTagsTokenizer::WordItem) {
            names.insert(upper(text));
        } else if (kind != MarkupTagsTokenizer::Comment && kind != MarkupTagsTokenizer::Blanks) {
            pushBack(kind, std::move(text));
            return;
        }
    }
}

// Unlike readElement, this passes over unknown words without a report. The name keeps its case, as
// "Eacute" and "eacute" are different characters.
void MarkupSchemeLoader::readCharRef(SGMLMarkupTags& scheme, const std::u16string& charRefText) {
    std::u16string name;
    char16_t unit = 0;
    bool hasUnit = false;
    bool preserve = false;
    // 8 is the length of "<CHARREF".
    for (const std::u16string& word : attributeWords(charRefText, 8)) {
        if (beginsWithNoCase(word, u"NAME"))
            name = afterEquals(word);
        else if (beginsWithNoCase(word, u"UNICODEHEX"))
            hasUnit = hexCodeUnit(afterEquals(word), unit);
        else if (beginsWithNoCase(word, u"PRESERVE"))
            preserve = true;
    }
    // A number that is missing or too large drops the whole reference. hasUnit is kept apart from
    // unit because 0 is also a value that can be read.
    if (!name.empty() && hasUnit)
        scheme.AddCharRef(unit, name, preserve);
}

void MarkupSchemeLoader::report(LONG severity, LONG code, std::u16string_view argument) {
    ITranslationErrorHelper(errorObject_).LogError(severity, code, {ComVariant(argument)});
}
