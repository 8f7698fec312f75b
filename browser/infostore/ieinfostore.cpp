/*
 * Keeps a record of languages, view type and properties for each cookie, along with the defaults
 * from which new records are filled. The puts of a pair, a language or a view type write both the
 * record and the defaults, so the last choice in one window is what the next new window starts
 * with. Load and Save carry the defaults alone, and InitNew takes them from the engine. One
 * recursive lock guards records, defaults and locator, because public methods call helpers that
 * lock again.
 */
#include "browser/infostore/ieinfostore.h"

#include "browser/infostore/pairnamelist.h"
#include "engine/defaultenginepair.h"
#include "platform/com/combstr.h"
#include "platform/com/hresultexception.h"

#include <algorithm>

namespace {

constexpr std::u16string_view kSeparator = u" to ";
constexpr LONG kFormatVersion = 100;
constexpr ULONG kLongestLanguage = 102400; // UTF-16 units
constexpr ULONGLONG kSizeMax = 10240;

// The length comes from the BSTR itself, so embedded nulls survive; a null BSTR reads as empty
// text.
std::u16string textOf(BSTR text) {
    return text ? std::u16string(text, SysStringLen(text)) : std::u16string();
}

// The answer of a setting that is accepted and ignored.
HRESULT giveZero(LONG* out) {
    if (!out)
        return E_POINTER;
    *out = 0;
    return S_OK;
}

// The caller owns the BSTR and frees it. An empty text still yields a non-null string, so null
// here means that the allocation failed.
HRESULT giveText(const std::u16string& text, BSTR* out) {
    if (!out)
        return E_POINTER;
    *out = ComBstr(text).detach();
    return *out ? S_OK : E_OUTOFMEMORY;
}

// A stream may return fewer bytes than asked and still report success, so the count is checked
// too.
void readExactly(IStream& stream, void* buffer, ULONG count) {
    ULONG read = 0;
    ThrowIfFailed(stream.Read(buffer, count, &read));
    if (read != count)
        throw HResultException(STG_E_READFAULT);
}

void writeExactly(IStream& stream, const void* buffer, ULONG count) {
    ULONG written = 0;
    ThrowIfFailed(stream.Write(buffer, count, &written));
    if (written != count)
        throw HResultException(STG_E_WRITEFAULT);
}

// Put together byte by byte, lowest first, so the layout does not depend on the machine's byte
// order: 64 00 00 00 reads as 100.
LONG readLong(IStream& stream) {
    uint8_t bytes[4];
    readExactly(stream, bytes, 4);
    return LONG(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                uint32_t(bytes[3]) << 24);
}

void writeLong(IStream& stream, LONG value) {
    const uint32_t bits = uint32_t(value);
    const uint8_t bytes[4] = {uint8_t(bits), uint8_t(bits >> 8), uint8_t(bits >> 16),
                              uint8_t(bits >> 24)};
    writeExactly(stream, bytes, 4);
}

std::u16string readLanguage(IStream& stream) {
    const ULONG length = ULONG(readLong(stream));
    // The length is compared unsigned, so a negative one from a damaged stream also fails, before
    // the buffer is allocated.
    if (length > kLongestLanguage)
        throw HResultException(STG_E_READFAULT);
    std::vector<uint8_t> bytes(size_t(length) * 2);
    if (length)
        readExactly(stream, bytes.data(), ULONG(bytes.size()));
    std::u16string text(length, u'\0');
    for (size_t i = 0; i < length; ++i)
        text[i] = char16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return text;
}

// Writes the length in UTF-16 units, not bytes, then each unit low byte first: "Chinese" is the
// number 7 and 14 bytes.
void writeLanguage(IStream& stream, const std::u16string& text) {
    writeLong(stream, LONG(text.size()));
    std::vector<uint8_t> bytes;
    for (char16_t unit : text) {
        bytes.push_back(uint8_t(unit));
        bytes.push_back(uint8_t(unit >> 8));
    }
    if (!bytes.empty())
        writeExactly(stream, bytes.data(), ULONG(bytes.size()));
}

} // namespace

// "French to German to Italian" gives "French" and "German to Italian". Either side may come out
// empty: " to " alone splits into two empty texts.
bool SplitEnginePair(std::u16string_view pair, std::u16string& source, std::u16string& target) {
    const size_t at = pair.find(kSeparator);
    if (at == std::u16string_view::npos)
        return false;
    source = pair.substr(0, at);
    target = pair.substr(at + kSeparator.size());
    return true;
}

IEInfoStore::IEInfoStore() = default;

// Callers hold lock_. The reference is good until a record is added or removed, since either may
// move the vector's elements.
IEInfoRecord& IEInfoStore::findOrAddRecord(LONG cookie) {
    auto found = std::find_if(records_.begin(), records_.end(),
                              [cookie](const IEInfoRecord& r) { return r.cookie == cookie; });
    if (found != records_.end())
        return *found;
    records_.push_back({cookie, defaultSource_, defaultTarget_, defaultViewType_, {}});
    return records_.back();
}

// Locks for itself, as get_CurrentEnginePair calls it without the lock and listing calls it with
// the lock held. A cookie with no languages gives " to ", not an empty text.
std::u16string IEInfoStore::pairOf(LONG cookie) {
    std::lock_guard lock(lock_);
    const IEInfoRecord& record = findOrAddRecord(cookie);
    return record.sourceLanguage + std::u16string(kSeparator) + record.targetLanguage;
}

std::vector<std::u16string> IEInfoStore::pairNames(LONG flag) {
    try {
        // The locator is kept once made. If making it throws, the pointer stays null and the next
        // call tries again, so an engine registered later is found.
        if (!locator_)
            locator_ = CreatePairLocator();
        return GetPairNameList(locator_.get(), flag);
    } catch (...) {
        return {};
    }
}

HRESULT IEInfoStore::get_CurrentEnginePair(LONG cookie, BSTR* pair) {
    if (!pair)
        return E_POINTER;
    return giveText(pairOf(cookie), pair);
}

HRESULT IEInfoStore::put_CurrentEnginePair(LONG cookie, BSTR pair) {
    std::lock_guard lock(lock_);
    // The record is made before the text is looked at, so even a text that names no pair leaves
    // the cookie with a record of the present defaults.
    IEInfoRecord& record = findOrAddRecord(cookie);
    std::u16string source, target;
    // A text that names no pair changes nothing.
    if (!SplitEnginePair(textOf(pair), source, target))
        return S_OK;
    defaultSource_ = source;
    defaultTarget_ = target;
    record.sourceLanguage = defaultSource_;
    record.targetLanguage = defaultTarget_;
    return S_OK;
}

// The member pointer picks the source or target language, so both getters share the null check and
// the lock.
HRESULT IEInfoStore::getLanguage(LONG cookie, std::u16string IEInfoRecord::*language, BSTR* out) {
    if (!out)
        return E_POINTER;
    std::lock_guard lock(lock_);
    return giveText(findOrAddRecord(cookie).*language, out);
}

// `defaultLanguage` refers to this store's own default, which is why it is written under the lock.
// Other cookies' records keep what they have.
HRESULT IEInfoStore::putLanguage(LONG cookie, std::u16string IEInfoRecord::*language,
                                 std::u16string& defaultLanguage, BSTR text) {
    std::lock_guard lock(lock_);
    IEInfoRecord& record = findOrAddRecord(cookie);
    defaultLanguage = textOf(text);
    record.*language = defaultLanguage;
    return S_OK;
}

HRESULT IEInfoStore::get_CurrentSourceLanguage(LONG cookie, BSTR* language) {
    return getLanguage(cookie, &IEInfoRecord::sourceLanguage, language);
}

HRESULT IEInfoStore::put_CurrentSourceLanguage(LONG cookie, BSTR language) {
    return putLanguage(cookie, &IEInfoRecord::sourceLanguage, defaultSource_, language);
}

HRESULT IEInfoStore::get_CurrentTargetLanguage(LONG cookie, BSTR* language) {
    return getLanguage(cookie, &IEInfoRecord::targetLanguage, language);
}

HRESULT IEInfoStore::put_CurrentTargetLanguage(LONG cookie, BSTR language) {
    return putLanguage(cookie, &IEInfoRecord::targetLanguage, defaultTarget_, language);
}

HRESULT IEInfoStore::get_AutomaticTranslation(LONG, LONG* on) {
    return giveZero(on);
}

HRESULT IEInfoStore::put_AutomaticTranslation(LONG, LONG) {
    return S_OK;
}

HRESULT IEInfoStore::get_AssumeSourceLanguage(LONG, LONG* on) {
    return giveZero(on);
}

HRESULT IEInfoStore::put_AssumeSourceLanguage(LONG, LONG) {
    return S_OK;
}

// Answers a null BSTR with S_OK, unlike the text getters, which give an empty string.
HRESULT IEInfoStore::get_AssumedEnginePair(LONG, BSTR* pair) {
    if (!pair)
        return E_POINTER;
    *pair = nullptr;
    return S_OK;
}

HRESULT IEInfoStore::put_AssumedEnginePair(LONG, BSTR) {
    return S_OK;
}

// Flag 1 asks for the usable pairs and flag 0 for the direct ones. The engine is asked on every
// call, with the lock held, so a change in what it offers shows at once.
IEInfoStore::PairListing IEInfoStore::listing(LONG cookie, LONG flag) {
    std::lock_guard lock(lock_);
    const std::vector<std::u16string> names = pairNames(flag);
    // An engine registered while the store runs gives the pair to those
    // that had none, as it would have at the store's start.
    if (flag == 1 && defaultSource_.empty() && defaultTarget_.empty() &&
        takeEngineDefaults(names)) {
        // Only records with both languages empty are filled; one where a single language was put
        // keeps it.
        for (IEInfoRecord& record : records_)
            if (record.sourceLanguage.empty() && record.targetLanguage.empty()) {
                record.sourceLanguage = defaultSource_;
                record.targetLanguage = defaultTarget_;
            }
    }
    // Looked up after the defaults may have been filled, so a cookie first seen here already takes
    // the engine's pair and can be found in `names`.
    const std::u16string pair = pairOf(cookie);
    return {std::find(names.begin(), names.end(), pair) != names.end(), names.empty()};
}

HRESULT IEInfoStore::IsValidCurrentEnginePair(LONG cookie, LONG* valid) {
    if (!valid)
        return E_POINTER;
    *valid = listing(cookie, 1).listed ? 1 : 0;
    return S_OK;
}

HRESULT IEInfoStore::IsCrossEnginePair(LONG cookie, LONG* cross) {
    if (!cross)
        return E_POINTER;
    // With "English to Japanese" as the one direct pair, "Chinese to Japanese" is cross. An empty
    // list, which a failing engine also gives, proves nothing and answers 0.
    const PairListing direct = listing(cookie, 0);
    *cross = !direct.empty && !direct.listed ? 1 : 0;
    return S_OK;
}

HRESULT IEInfoStore::get_CurrentViewType(LONG cookie, LONG* viewType) {
    if (!viewType)
        return E_POINTER;
    std::lock_guard lock(lock_);
    *viewType = findOrAddRecord(cookie).viewType;
    return S_OK;
}

HRESULT IEInfoStore::put_CurrentViewType(LONG cookie, LONG viewType) {
    std::lock_guard lock(lock_);
    IEInfoRecord& record = findOrAddRecord(cookie);
    defaultViewType_ = viewType;
    record.viewType = viewType;
    return S_OK;
}

HRESULT IEInfoStore::get_PropertyString(LONG cookie, BSTR name, BSTR* value) {
    if (!value)
        return E_POINTER;
    std::lock_guard lock(lock_);
    const auto& properties = findOrAddRecord(cookie).properties;
    auto found = properties.find(textOf(name));
    // A name that was never put gives an empty string and S_OK, and the lookup does not add it.
    return giveText(found == properties.end() ? std::u16string() : found->second, value);
}

HRESULT IEInfoStore::put_PropertyString(LONG cookie, BSTR name, BSTR value) {
    std::lock_guard lock(lock_);
    findOrAddRecord(cookie).properties[textOf(name)] = textOf(value);
    return S_OK;
}

HRESULT IEInfoStore::RemoveRecord(LONG cookie) {
    std::lock_guard lock(lock_);
    // An unknown cookie is no error. If a removed cookie is used again, it gets a new record from
    // the defaults of that moment.
    std::erase_if(records_, [cookie](const IEInfoRecord& r) { return r.cookie == cookie; });
    return S_OK;
}

HRESULT IEInfoStore::GetClassID(CLSID* clsid) {
    if (!clsid)
        return E_POINTER;
    *clsid = CLSID_IEInfoServer;
    return S_OK;
}

HRESULT IEInfoStore::IsDirty() {
    return dirty_ ? S_OK : S_FALSE;
}

HRESULT IEInfoStore::GetSizeMax(ULONGLONG* size) {
    if (!size)
        return E_POINTER;
    *size = kSizeMax;
    return S_OK;
}

// Changes the defaults only; records made earlier keep their values, so it belongs before the
// first use of a cookie.
HRESULT IEInfoStore::Load(IStream* stream) {
    if (!stream)
        return STG_E_INVALIDPOINTER;
    std::lock_guard lock(lock_);
    return HResultOfCall([&] {
        if (readLong(*stream) != kFormatVersion) {
            // InitNew takes the lock again on this thread, which the recursive mutex allows. The
            // rest of the stream is left unread.
            ThrowIfFailed(InitNew());
            return;
        }
        // Each value counts as soon as it is read.
        defaultSource_ = readLanguage(*stream);
        // If this read fails, the source language just read stays, together with the old target
        // and view type.
        defaultTarget_ = readLanguage(*stream);
        defaultViewType_ = readLong(*stream);
    });
}

HRESULT IEInfoStore::Save(IStream* stream, BOOL clearDirty) {
    if (!stream)
        return STG_E_INVALIDPOINTER;
    std::lock_guard lock(lock_);
    HRESULT hr = HResultOfCall([&] {
        // The order must match Load: version, source, target, view type. Any change to the layout
        // needs a new version number, as Load tells layouts apart by that alone.
        writeLong(*stream, kFormatVersion);
        writeLanguage(*stream, defaultSource_);
        writeLanguage(*stream, defaultTarget_);
        writeLong(*stream, defaultViewType_);
    });
    if (SUCCEEDED(hr) && clearDirty)
        dirty_ = false;
    return hr;
}

// Succeeds even when the engine offers nothing; the defaults then stay as they were, and a later
// listing can still fill them.
HRESULT IEInfoStore::InitNew() {
    std::lock_guard lock(lock_);
    takeEngineDefaults(pairNames(1));
    return S_OK;
}

bool IEInfoStore::takeEngineDefaults(const std::vector<std::u16string>& usable) {
    if (usable.empty())
        return false;
    // The suite's default pair when the engine offers it: a new user's
    // windows start as the user's programs do.
    const std::u16string_view preferred = kDefaultEnginePairW;
    // The names are compared exactly, case included. With "Chinese to Japanese" listed before
    // "English to Japanese", the second is still taken.
    const bool offered = std::find(usable.begin(), usable.end(), preferred) != usable.end();
    std::u16string source, target;
    // Split into locals first, so a name without the separator leaves the defaults untouched.
    if (!SplitEnginePair(offered ? preferred : std::u16string_view(usable.front()), source, target))
        return false;
    defaultSource_ = source;
    defaultTarget_ = target;
    defaultViewType_ = 1;
    return true;
}

HRESULT IEInfoStore::InterfaceSupportsErrorInfo(REFIID riid) {
    return riid == IidOf<IIEInfoServer> ? S_OK : S_FALSE;
}

void IEInfoStore::ReleaseLocator() {
    std::lock_guard lock(lock_);
    // Not final: the next question about pairs would make a new locator.
    locator_ = nullptr;
}
