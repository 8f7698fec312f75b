/*
 * Answers questions about markup tags: what form and name a piece of text has, and what the scheme
 * says about that element. ParseTag works on the text alone; the other queries build on it and
 * look the name up in tables that copies of a scheme share. A change goes through writable, which
 * first gives the object tables of its own and then a new identity, so that facts noted under the
 * old one can be told apart. The SGML variant adds rules for declarations and for tokens that are
 * not markup.
 */
#include "webproxy/markup/markuptags.h"

#include "webproxy/markup/tokentextstore.h"
#include "webproxy/server/proxystrings.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <vector>

namespace {

// Only ASCII letters are folded; other characters compare as they are.
inline char16_t foldAscii(char16_t c) {
    return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c;
}

inline bool equalNoCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (foldAscii(a[i]) != foldAscii(b[i]))
            return false;
    return true;
}

// A tag name in any ASCII case as a number: its length and its first eight
// characters folded to upper case, seven bits each. Exact (no two names have
// the same key) for names of up to eight ASCII characters.
struct NameKey {
    uint64_t key = 0;
    bool exact = true;
};

// The length takes the low 8 bits and eight characters take 7 bits each, which fills all 64. "br"
// and "BR" both give 2 + (0x42 << 8) + (0x52 << 15) = 0x294202.
inline NameKey nameKey(std::u16string_view name) {
    // Lengths above 255 are cut to 255. Such names are longer than eight characters, so they are
    // not exact and get compared in full.
    NameKey key{std::min<uint64_t>(name.size(), 0xFF), name.size() <= 8};
    for (size_t i = 0; i < name.size() && i < 8; ++i) {
        const char16_t c = foldAscii(name[i]);
        // A character of 128 or more loses bits in the mask below and could look like another, so
        // the key no longer proves equality.
        key.exact = key.exact && c < 128;
        key.key |= uint64_t(c & 0x7F) << (8 + 7 * i);
    }
    return key;
}

uint32_t newIdentity() {
    // Relaxed order is enough: the numbers only have to differ and do not order other memory
    // between threads.
    static std::atomic<uint32_t> last{0};
    uint32_t identity = last.fetch_add(1, std::memory_order_relaxed) + 1;
    // When the counter wraps round to 0, that number is skipped.
    return identity ? identity : last.fetch_add(1, std::memory_order_relaxed) + 1;
}

} // namespace

// Everything one scheme defines. Several MarkupTags objects may hold the same tables, so they are
// changed only through writable, when one owner is left.
struct MarkupTags::Tables {
    // The index below keeps views of these names and pointers to these properties. That works
    // because a map's entries stay in place while others are added.
    std::map<std::u16string, TagProperties, std::less<>> tags;
    std::map<char16_t, std::u16string> charRefs;
    NameSet preservedCharRefs;
    NameSet globalTranslateAttributes;
    // The tags by name in any ASCII case, for the lookups of every tag of a
    // page: an open-addressed table of at least twice as many slots as tags,
    // pointing into `tags`. A name's key is kept beside it, so that most
    // lookups compare numbers only.
    struct Slot {
        uint64_t key = 0;
        bool exact = false;
        std::u16string_view name;
        const TagProperties* properties = nullptr;
    };
    // Empty until the first tag is added or the tables are copied; after that its size is a power
    // of two, which the masks below need.
    std::vector<Slot> byName;
    uint32_t identity = newIdentity();

    Tables() = default;
    Tables(const Tables& other)
        : tags(other.tags), charRefs(other.charRefs), preservedCharRefs(other.preservedCharRefs),
          globalTranslateAttributes(other.globalTranslateAttributes) {
        // The index is built anew, not copied, as its pointers would lead into the other object's
        // map. The identity is new as well.
        reindex();
    }
    Tables& operator=(const Tables&) = delete;

    void addTag(std::u16string_view upperName, const TagProperties& properties) {
        const auto [it, added] = tags.emplace(std::u16string(upperName), properties);
        // The first definition of a name stays; a later one is ignored.
        if (!added)
            return;
        // Rebuilds once more than half of the slots would be in use. The first tag gives 16 slots,
        // and the ninth, as 4 * 9 = 36 is more than 2 * 16 = 32, gives 64. The new tag is already
        // in the map, so the rebuild indexes it too.
        if (4 * tags.size() > 2 * byName.size())
            reindex();
        else
            index(it->first, &it->second);
    }
    // Takes the upper half of the product; callers cut it down to the size of the table. Different
    // names may get the same start, which probing sorts out.
    size_t start(uint64_t key) const { return size_t((key * 0x9E3779B97F4A7C15u) >> 32); }
    void index(std::u16string_view name, const TagProperties* properties) {
        const size_t mask = byName.size() - 1;
        const NameKey key = nameKey(name);
        size_t at = start(key.key) & mask;
        // A slot without properties is free. At least half of the slots stay free, so the search
        // ends.
        while (byName[at].properties)
            at = (at + 1) & mask;
        byName[at] = {key.key, key.exact, name, properties};
    }
    void reindex() {
        size_t size = 16;
        // At least four slots for each tag, so that a rebuilt table can take more tags before the
        // next rebuild.
        while (size < 4 * tags.size())
            size *= 2;
        byName.assign(size, Slot{});
        for (const auto& [name, properties] : tags)
            index(name, &properties);
    }
    // Names that ASCII case alone tells apart go to the same entry: only
    // upper-case names are ever added.
    const TagProperties* find(std::u16string_view name) const {
        // Without slots the mask would wrap to a huge number and the probe would read outside the
        // table.
        if (byName.empty())
            return nullptr;
        const size_t mask = byName.size() - 1;
        const NameKey key = nameKey(name);
        // The first free slot proves that the name is absent. This holds because single tags are
        // not removed, which could leave gaps in a run.
        for (size_t at = start(key.key) & mask; byName[at].properties; at = (at + 1) & mask) {
            const Slot& slot = byName[at];
            // Two exact keys that are equal mean equal names. Longer names such as BLOCKQUOTE
            // share a key with others of the same length and first eight letters, so their
            // characters are compared.
            if (slot.key == key.key && ((key.exact && slot.exact) || equalNoCase(slot.name, name)))
                return slot.properties;
        }
        return nullptr;
    }
};

namespace {

// Narrower than the loader's test of the same name: a carriage return is not a blank here.
bool isBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n';
}

// Every tag of a page is parsed: a table tells name characters at once.
constexpr std::array<bool, 128> kNameCharacters = [] {
    std::array<bool, 128> table{};
    for (char16_t c = 0; c < 128; ++c)
        table[c] = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                   (c >= u'0' && c <= u'9') || c == u'.' || c == u'-';
    return table;
}();

inline bool isNameCharacter(char16_t c) {
    // The range is tested first, as the table has only 128 entries.
    return c < 128 && kNameCharacters[c];
}

inline std::u16string_view withoutLeadingBlanks(std::u16string_view text) {
    size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    return text.substr(i);
}

// The run of name characters from `from`.
inline size_t nameEnd(std::u16string_view text, size_t from) {
    while (from < text.size() && isNameCharacter(text[from]))
        ++from;
    return from;
}

// Upper-cased into a buffer of the thread's, so that looking a tag up costs
// no allocation.
std::u16string_view upperCased(std::u16string_view name) {
    // The view returned is good only until the next call on the same thread, which overwrites the
    // buffer.
    thread_local std::u16string upper;
    upper.assign(name);
    ToUpperW(upper);
    return upper;
}

} // namespace

MarkupTags::MarkupTags() : tables_(std::make_shared<Tables>()), identity_(tables_->identity) {}

MarkupTags::~MarkupTags() = default;

// The copy shares the tables but starts without a text store, unlike assignment below, which takes
// over the store too.
MarkupTags::MarkupTags(const MarkupTags& other)
    : store_(nullptr), tables_(other.tables_), identity_(other.identity_) {}

MarkupTags& MarkupTags::operator=(const MarkupTags& other) {
    if (this != &other) {
        store_ = other.store_;
        tables_ = other.tables_;
        identity_ = other.identity_;
    }
    return *this;
}

MarkupTags::Tables& MarkupTags::writable() {
    // Shared tables are copied before the first change.
    if (tables_.use_count() != 1)
        tables_ = std::make_shared<Tables>(*tables_);
    // Facts worked out before the change are not taken for the changed tables.
    auto& tables = const_cast<Tables&>(*tables_);
    // Every change gets a new number, even when this object already was the only owner.
    tables.identity = newIdentity();
    identity_ = tables.identity;
    return tables;
}

// Every tag of a page is parsed: this runs on the characters themselves.
bool MarkupTags::ParseTag(std::u16string_view text, std::u16string_view* name,
                          TagForm* form) const {
    // Only the start of the text is looked at; a closing ">" is not required. The name is a view
    // into the text, so it lives no longer than the text does. The form may be written even when
    // the result is false, so callers use it only after true.
    const char16_t* at = text.data();
    const char16_t* const end = at + text.size();
    const auto nameStop = [end](const char16_t* from) {
        while (from < end && isNameCharacter(*from))
            ++from;
        return from;
    };
    while (at < end && isBlank(*at))
        ++at;
    if (at == end)
        return false;
    const char16_t* start = nullptr;
    const char16_t* stop = nullptr;
    // "&nbsp;" gives the name "nbsp" and "&#160;" gives "160", as ";" is not a name character.
    if (*at == u'&') {
        if (form)
            *form = TagForm::CharacterReference;
        start = at + 1;
        if (start < end && *start == u'#')
            ++start;
        // "&" and "&#" alone have no name.
        if (start >= end)
            return false;
        // After "&#" the first character belongs to the name whatever it is.
        stop = start[-1] == u'#' ? nameStop(start + 1) : nameStop(start);
    } else if (*at == u'<') {
        if (end - at < 2)
            return false;
        if (at[1] == u'/') {
            if (form)
                *form = TagForm::EndTag;
            start = at + 2;
            if (start >= end)
                return false;
            stop = nameStop(start);
        } else {
            if (form)
                *form = TagForm::StartTag;
            start = at + 1;
            // The "!" or "?" becomes part of the name, so "<!DOCTYPE html>" is a start tag named
            // "!DOCTYPE". IsDeclaration relies on that.
            stop = at[1] == u'!' || at[1] == u'?' ? nameStop(at + 2) : nameStop(at + 1);
        }
    } else {
        return false;
    }
    // Text such as "</>" or "< p>" has no name character where the name should start and is no
    // tag.
    if (stop == start)
        return false;
    if (name)
        *name = std::u16string_view(start, size_t(stop - start));
    return true;
}

std::u16string MarkupTags::EndTagFor(std::u16string_view startTag) const {
    const std::u16string_view text = withoutLeadingBlanks(startTag);
    if (text.empty())
        return {};
    std::u16string end;
    end += text[0];
    end += u'/';
    // nameEnd counts from the start of the text, so one is taken off for the opening character.
    // "<p class=x>" becomes "</p>".
    end.append(text.substr(1, nameEnd(text, 1) - 1));
    end += u'>';
    return end;
}

std::u16string MarkupTags::EndTagFor(Token startTag) const {
    std::u16string_view text;
    TagForm form;
    // Elements that the scheme calls empty get no end tag, and neither do end tags or character
    // references.
    if (!TextOf(startTag, text) || !ParseTag(text, nullptr, &form) || form != TagForm::StartTag ||
        IsEmpty(text))
        return {};
    return EndTagFor(text);
}

std::u16string MarkupTags::StartTagFor(std::u16string_view endTag) const {
    std::u16string start(withoutLeadingBlanks(endTag));
    // Drops the second character without looking at it, turning "</p>" into "<p>". The Token
    // version below first makes sure that it has an end tag.
    if (start.size() >= 2)
        start.erase(1, 1);
    return start;
}

std::u16string MarkupTags::StartTagFor(Token endTag) const {
    std::u16string_view text;
    TagForm form;
    if (!TextOf(endTag, text) || !ParseTag(text, nullptr, &form) || form != TagForm::EndTag)
        return {};
    return StartTagFor(text);
}

bool MarkupTags::IsDeclaration(std::u16string_view text) const {
    std::u16string_view name;
    TagForm form;
    // Reading the first character is in order because ParseTag returns true only with a name that
    // is not empty.
    return ParseTag(text, &name, &form) && form == TagForm::StartTag &&
           (name[0] == u'!' || name[0] == u'?');
}

bool MarkupTags::IsDeclarationToken(Token token) const {
    std::u16string_view text;
    return TextOf(token, text) && IsDeclaration(text);
}

// The name must already be in upper case, as the map compares it exactly; PropertiesOf takes any
// ASCII case.
const TagProperties* MarkupTags::FindTagPropertiesByName(std::u16string_view upperName) const {
    auto it = tables_->tags.find(upperName);
    return it == tables_->tags.end() ? nullptr : &it->second;
}

// A character reference has no properties, even when an element bears its name. End tags get those
// of their element, so "</p>" breaks where "<p>" does.
const TagProperties* MarkupTags::PropertiesOf(std::u16string_view name, TagForm form) const {
    // Names are ASCII name characters: folding their case is upper-casing them.
    return form == TagForm::CharacterReference ? nullptr : tables_->find(name);
}

const TagProperties* MarkupTags::FindTagProperties(std::u16string_view text) const {
    std::u16string_view name;
    TagForm form;
    if (!ParseTag(text, &name, &form))
        return nullptr;
    return PropertiesOf(name, form);
}

// Stores `properties` as given, without looking them up. The name is kept as an offset and a
// length, so the facts do not point into the text.
TagFacts MarkupTags::FactsOf(std::u16string_view text, const TagProperties* properties) const {
    TagFacts facts;
    std::u16string_view name;
    if (!ParseTag(text, &name, &facts.form)) {
        facts.state = TagFacts::NotATag;
        return facts;
    }
    facts.state = TagFacts::Tag;
    facts.nameStart = uint32_t(name.data() - text.data());
    facts.nameLength = uint32_t(name.size());
    facts.properties = properties;
    facts.scheme = Identity();
    // Compares the shortened numbers with the full ones: an offset or length beyond 32 bits would
    // otherwise point at the wrong characters.
    if (facts.nameStart != size_t(name.data() - text.data()) || facts.nameLength != name.size())
        facts.state = TagFacts::Unknown; // too far in to keep: parsed again when asked
    return facts;
}

TagFacts MarkupTags::FactsOf(std::u16string_view text) const {
    TagFacts facts = FactsOf(text, nullptr);
    // Looked up only when the offsets could be kept, since they are used here to cut out the name.
    if (facts.state == TagFacts::Tag)
        facts.properties = PropertiesOf(text.substr(facts.nameStart, facts.nameLength), facts.form);
    return facts;
}

bool MarkupTags::IsBreaking(std::u16string_view text) const {
    const TagProperties* properties = FindTagProperties(text);
    return properties && properties->breaking;
}

// A character reference is empty, having nothing to enclose, and an end tag is not. For a start
// tag the scheme decides, and an element it does not know is not empty.
bool MarkupTags::IsEmpty(std::u16string_view text) const {
    TagForm form;
    if (!ParseTag(text, nullptr, &form))
        return false;
    if (form == TagForm::CharacterReference)
        return true;
    if (form == TagForm::EndTag)
        return false;
    const TagProperties* properties = FindTagProperties(text);
    return properties && properties->empty;
}

bool MarkupTags::CanContain(std::u16string_view container, std::u16string_view contained) const {
    TagForm containerForm;
    if (ParseTag(container, nullptr, &containerForm) && containerForm == TagForm::EndTag)
        return true;
    std::u16string_view name;
    TagForm form;
    if (!ParseTag(contained, &name, &form) || form == TagForm::CharacterReference)
        return true;
    const TagProperties* properties = FindTagProperties(container);
    if (!properties)
        return true;
    // Both lookups below use this view before the thread's buffer is written again.
    const std::u16string_view upper = upperCased(name);
    if (properties->canContain.find(upper) != properties->canContain.end())
        return true;
    return !FindTagPropertiesByName(upper);
}

// Attributes and case do not matter but the form does: "<P class=x>" matches "<p>" but not "</p>".
bool MarkupTags::SameTag(std::u16string_view a, std::u16string_view b) const {
    std::u16string_view nameA, nameB;
    TagForm formA, formB;
    return ParseTag(a, &nameA, &formA) && ParseTag(b, &nameB, &formB) && formA == formB &&
           equalNoCase(nameA, nameB);
}

bool MarkupTags::MatchesEndTag(std::u16string_view startTag, std::u16string_view endTag) const {
    std::u16string_view startName, endName;
    TagForm startForm, endForm;
    return ParseTag(startTag, &startName, &startForm) && startForm == TagForm::StartTag &&
           ParseTag(endTag, &endName, &endForm) && endForm == TagForm::EndTag &&
           equalNoCase(startName, endName);
}

// The name must be in upper case, because lookups fold or expect upper-case names. Adding a name
// twice keeps the first properties.
void MarkupTags::AddTag(std::u16string_view upperName, const TagProperties& properties) {
    writable().addTag(upperName, properties);
}

void MarkupTags::AddCharRef(char16_t codeUnit, std::u16string_view name, bool preserve) {
    Tables& tables = writable();
    // emplace keeps the first name given for a code unit.
    tables.charRefs.emplace(codeUnit, std::u16string(name));
    if (preserve)
        tables.preservedCharRefs.emplace(name);
}

void MarkupTags::AddGlobalTranslateAttribute(std::u16string_view upperName) {
    writable().globalTranslateAttributes.emplace(upperName);
}

// Takes new tables instead of emptying the old ones, which other copies may still use. The text
// store stays as it is.
void MarkupTags::Clear() {
    tables_ = std::make_shared<Tables>();
    identity_ = tables_->identity;
}

// The reference lasts only while some object holds these tables; clearing, assigning or changing
// this one may let them go.
const std::map<std::u16string, TagProperties, std::less<>>& MarkupTags::Tags() const {
    return tables_->tags;
}

const std::map<char16_t, std::u16string>& MarkupTags::CharRefs() const {
    return tables_->charRefs;
}

const NameSet& MarkupTags::PreservedCharRefs() const {
    return tables_->preservedCharRefs;
}

const NameSet& MarkupTags::GlobalTranslateAttributes() const {
    return tables_->globalTranslateAttributes;
}

// The clone shares the tables until either side changes and has no text store until it is given
// one.
std::unique_ptr<MarkupTags> SGMLMarkupTags::Clone() const {
    return std::make_unique<SGMLMarkupTags>(*this);
}

// Declarations have no end tag, so they count as empty whatever the scheme defines.
bool SGMLMarkupTags::IsEmpty(std::u16string_view text) const {
    return IsDeclaration(text) || MarkupTags::IsEmpty(text);
}

// A declaration may stand anywhere, even in a container whose list would refuse it.
bool SGMLMarkupTags::CanContain(std::u16string_view container,
                                std::u16string_view contained) const {
    return IsDeclaration(contained) || MarkupTags::CanContain(container, contained);
}

// Tokens that are not markup fit everywhere. A markup token whose text cannot be found gives
// false.
bool SGMLMarkupTags::CanContain(std::u16string_view container, Token contained) const {
    if (!IsMarkupToken(contained))
        return true;
    std::u16string_view text;
    return TextOf(contained, text) && CanContain(container, text);
}

bool SGMLMarkupTags::CanContain(Token container, std::u16string_view contained) const {
    if (!IsMarkupToken(container))
        return true;
    std::u16string_view text;
    return TextOf(container, text) && CanContain(text, contained);
}

bool SGMLMarkupTags::CanContain(Token container, Token contained) const {
    // Either token being something other than markup is enough to allow the pair, before a text is
    // looked up.
    if (!IsMarkupToken(container) || !IsMarkupToken(contained))
        return true;
    std::u16string_view containerText, containedText;
    return TextOf(container, containerText) && TextOf(contained, containedText) &&
           CanContain(containerText, containedText);
}
