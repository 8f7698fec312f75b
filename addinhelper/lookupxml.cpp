/*
 * Turns dictionary hits into one XML string. WriteLookupXml sorts the hits so that those of one
 * word stand together, then goes through them once, either continuing the open entry or closing it
 * and opening the next. Each new target is written with the type and name that ClassifyDictionary
 * derives from its path. Text from the hits goes through appendEscaped, while tags and indentation
 * are written as they are.
 */
#include "addinhelper/lookupxml.h"

#include <algorithm>
#include <set>
#include <tuple>
#include <utility>

namespace {

constexpr std::u16string_view kBuiltinPrefix = u"builtin://";
constexpr std::u16string_view kFilePrefix = u"file:///";

// Takes the prefix off once at most; text without it comes back whole. The result is a view into
// the argument, which must outlive it.
std::u16string_view withoutPrefix(std::u16string_view text, std::u16string_view prefix) {
    return text.starts_with(prefix) ? text.substr(prefix.size()) : text;
}

std::u16string_view beforeLastFullStop(std::u16string_view text) {
    const size_t dot = text.rfind(u'.');
    return dot == std::u16string_view::npos ? text : text.substr(0, dot);
}

std::u16string_view afterLastBackslash(std::u16string_view text) {
    const size_t slash = text.rfind(u'\\');
    return slash == std::u16string_view::npos ? text : text.substr(slash + 1);
}

bool isBuiltinName(std::u16string_view path, const DictionaryKinds& kinds) {
    const std::u16string_view name =
        withoutPrefix(withoutPrefix(path, kBuiltinPrefix), kFilePrefix);
    return std::find(kinds.builtinNames.begin(), kinds.builtinNames.end(), name) !=
           kinds.builtinNames.end();
}

// A test that was not set counts as "no"; calling an empty std::function would throw.
bool asks(const std::function<bool(std::u16string_view)>& test, std::u16string_view path) {
    return test && test(path);
}

bool isXmlCharacter(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// Markup characters as entities; what XML cannot hold as U+FFFD.
void appendEscaped(std::u16string& out, std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // A surrogate pair is copied whole, because each half by itself falls outside
        // isXmlCharacter's ranges and would turn into U+FFFD. The length check covers a high half
        // at the end of the text.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            out += c;
            out += text[++i];
            continue;
        }
        switch (c) {
        case u'&':
            out += u"&amp;";
            break;
        case u'<':
            out += u"&lt;";
            break;
        case u'>':
            out += u"&gt;";
            break;
        // Both quotes need escaping because the text may go into an attribute: openEntry puts
        // SubPOS between single quotes.
        case u'\'':
            out += u"&apos;";
            break;
        case u'"':
            out += u"&quot;";
            break;
        default:
            out += isXmlCharacter(c) ? c : u'\uFFFD';
        }
    }
}

void appendElement(std::u16string& out, std::u16string_view indent, std::u16string_view name,
                   std::u16string_view text) {
    out += indent;
    out += u'<';
    out += name;
    out += u'>';
    appendEscaped(out, text);
    out += u"</";
    out += name;
    out += u">\n";
}

void appendInflections(std::u16string& out, std::u16string_view name,
                       const std::vector<std::u16string>& inflections) {
    // No inflections means no element, not an empty one.
    if (inflections.empty())
        return;
    out += u"\t\t<";
    out += name;
    out += u">\n";
    for (const std::u16string& inflection : inflections)
        appendElement(out, u"\t\t\t", u"Inflection", inflection);
    out += u"\t\t</";
    out += name;
    out += u">\n";
}

// What makes two hits share an entry. The source inflections are held joined, so one comparison
// covers the list.
struct EntryKey {
    std::u16string source;
    std::u16string pos;
    std::u16string subPos;
    std::u16string inflections;
    bool operator==(const EntryKey&) const = default;
};

EntryKey keyOf(const LookupEntry& hit) {
    return {hit.Source, hit.POS, hit.SubPOS, JoinWithComma(hit.SrcInflections)};
}

// Leaves the Entry element open for the target blocks; WriteLookupXml closes it.
void openEntry(std::u16string& out, const LookupEntry& hit) {
    out += u"\t<Entry>\n\t\t<SourceInfo>\n";
    appendElement(out, u"\t\t", u"Source", hit.Source);
    if (hit.SubPOS.empty()) {
        out += u"\t\t<POS>";
    } else {
        out += u"\t\t<POS SubPOS='";
        appendEscaped(out, hit.SubPOS);
        out += u"'>";
    }
    appendEscaped(out, hit.POS);
    out += u"</POS>\n";
    appendInflections(out, u"SrcInflections", hit.SrcInflections);
    out += u"\t\t</SourceInfo>\n";
}

void appendTarget(std::u16string& out, const LookupEntry& hit, const DictionaryKinds& kinds) {
    const DictionaryClass dictionary = ClassifyDictionary(hit.DictPath, kinds);
    out += u"\t\t<TargetInfo>\n";
    appendElement(out, u"\t\t", u"Target", hit.Target);
    appendInflections(out, u"TrgInflections", hit.TrgInflections);
    appendElement(out, u"\t\t", u"DictType", dictionary.type);
    appendElement(out, u"\t\t", u"DictPath", hit.DictPath);
    appendElement(out, u"\t\t", u"DictName", dictionary.name);
    out += u"\t\t</TargetInfo>\n";
}

} // namespace

// An empty list gives an empty text. The result also serves as sort and grouping key, not just for
// display.
std::u16string JoinWithComma(const std::vector<std::u16string>& texts) {
    std::u16string joined;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i)
            joined += u", ";
        joined += texts[i];
    }
    return joined;
}

DictionaryClass ClassifyDictionary(std::u16string_view path, const DictionaryKinds& kinds) {
    auto systemName = [&] {
        return std::u16string(beforeLastFullStop(withoutPrefix(path, kBuiltinPrefix)));
    };
    if (asks(kinds.isSystem, path) || isBuiltinName(path, kinds))
        return {u"system", systemName()};
    auto fileName = [&] {
        return std::u16string(
            beforeLastFullStop(afterLastBackslash(withoutPrefix(path, kFilePrefix))));
    };
    if (asks(kinds.isUser, path)) {
        if (path.starts_with(kBuiltinPrefix))
            return {u"system", systemName()};
        return {u"user", fileName()};
    }
    if (asks(kinds.isTechnical, path)) {
        if (path.starts_with(kBuiltinPrefix))
            return {u"system", systemName()};
        return {u"technical", fileName()};
    }
    return {u"unknown", {}};
}

// Takes the hits by value, so sorting leaves the caller's list as it was.
std::u16string WriteLookupXml(std::vector<LookupEntry> hits, const DictionaryKinds& kinds) {
    // The sort is stable: hits with equal keys keep the order they came in, and so do the
    // translations within an entry.
    std::stable_sort(hits.begin(), hits.end(), [](const LookupEntry& a, const LookupEntry& b) {
        return std::tuple(a.Source, a.POS, JoinWithComma(a.SrcInflections)) <
               std::tuple(b.Source, b.POS, JoinWithComma(b.SrcInflections));
    });
    std::u16string out = u"<TransDictResults>\n";
    bool entryOpen = false;
    EntryKey openKey;
    std::set<std::pair<std::u16string, std::u16string>> writtenTargets;
    for (const LookupEntry& hit : hits) {
        const EntryKey key = keyOf(hit);
        // Every target block stands inside an entry, the first one too.
        if (!entryOpen || !(key == openKey)) {
            if (entryOpen)
                out += u"\t</Entry>\n";
            // Repeats are judged within one entry; the same translation may appear again under
            // another word.
            writtenTargets.clear();
            openEntry(out, hit);
            entryOpen = true;
            openKey = key;
        }
        // insert reports false in `second` for a pair already there. The dictionary is part of the
        // pair, so one translation found in two dictionaries is listed twice.
        if (writtenTargets.insert({hit.Target, hit.DictPath}).second)
            appendTarget(out, hit, kinds);
    }
    // Closes the last entry. With no hits none is open, and the document is just the root element.
    if (entryOpen)
        out += u"\t</Entry>\n";
    out += u"</TransDictResults>";
    return out;
}
