/*
 * Keeps named text options in a map and moves them to and from a binary stream. SetOption checks
 * each name, while Load and CopyOptionsFrom put in a whole map through replace. One mutex guards
 * the map, the dirty flag and the error sink. Each change after construction also raises a
 * counter, which the engine's settings cache compares to learn that its settings are stale. Stream
 * traffic and error reports work on copies, so the mutex is not held while outside code runs.
 */
#include "platform/engine/standin/engineoptionsobject.h"

#include "platform/com/combstr.h"
#include "platform/com/hresultexception.h"
#include "platform/engine/standin/dictionaryset.h"
#include "platform/engine/standin/errorreport.h"
#include "platform/engine/standin/profile.h"
#include "platform/engine/standin/standinclasses.h"
#include "platform/engine/translationerror.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace {

constexpr char kMagic[4] = {'Q', 'N', 'S', 'O'};
// Load accepts this number alone, so a changed layout needs a new one, and data saved before then
// no longer loads.
constexpr ULONG kFormatVersion = 1;

// Compared exactly, case included. A new option has to be added here, or SetOption refuses it with
// E_INVALIDARG.
constexpr std::array<std::u16string_view, 6> knownNames = {u"HTML",
                                                           u"SGML",
                                                           u"StandInFaults",
                                                           u"StandInErrors",
                                                           u"StandInSynchronous",
                                                           u"StandInInstalledDictionaries"};

// Yes is 1 here, not the -1 of VARIANT_TRUE.
LONG answer(BSTR path, std::u16string_view extension) {
    return HasDictionaryExtension(ComBstr(path).view(), extension) ? 1 : 0;
}

// A stream can report success and still take fewer bytes, so the count is checked as well as the
// HRESULT.
void writeAll(IStream* stream, const void* data, size_t size) {
    ULONG written = 0;
    ThrowIfFailed(stream->Write(data, ULONG(size), &written));
    if (written != size)
        throw HResultException(STG_E_MEDIUMFULL);
}

// At the end of a stream Read may give S_OK or S_FALSE, neither of them a failure code; comparing
// the count is what catches data cut short.
void readAll(IStream* stream, void* data, size_t size) {
    ULONG read = 0;
    ThrowIfFailed(stream->Read(data, ULONG(size), &read));
    if (read != size)
        throw HResultException(STG_E_READFAULT);
}

// The length counts UTF-16 units, not bytes, and no terminator follows: "ab" is written as the
// count 2 and then four bytes.
void writeText(IStream* stream, const std::u16string& text) {
    ULONG length = ULONG(text.size());
    writeAll(stream, &length, sizeof length);
    writeAll(stream, text.data(), text.size() * sizeof(char16_t));
}

std::u16string readText(IStream* stream) {
    ULONG length = 0;
    readAll(stream, &length, sizeof length);
    // No option is longer than a path; a larger count is damage.
    if (length > 0x10000)
        throw HResultException(STG_E_DOCFILECORRUPT);
    // Sized in full first so that readAll can fill it in place. The limit above keeps a damaged
    // count from asking for more than 128 KiB.
    std::u16string text(length, u'\0');
    readAll(stream, text.data(), length * sizeof(char16_t));
    return text;
}

} // namespace

// After the dictionary prefix come one to five decimal digits: "Dictionary_12" is known,
// "Dictionary_" and "Dictionary_123456" are not.
bool IsKnownOptionName(std::u16string_view name) {
    if (name.starts_with(kDictionaryOptionPrefix)) {
        auto digits = name.substr(kDictionaryOptionPrefix.size());
        return !digits.empty() && digits.size() < 6 &&
               std::all_of(digits.begin(), digits.end(),
                           [](char16_t c) { return c >= u'0' && c <= u'9'; });
    }
    return std::find(knownNames.begin(), knownNames.end(), name) != knownNames.end();
}

EngineOptionsObject::EngineOptionsObject(std::u16string systemDictionary)
    : offersNewest_(!StandInProfile::Current().has(u"optionsV1")) {
    // Written straight into the map, not through SetOption, so a new object is not dirty and its
    // change count is 0.
    values_[u"Dictionary_0"] = std::move(systemDictionary);
}

HRESULT EngineOptionsObject::QueryInterface(REFIID riid, void** object) {
    // The flag is set once in the constructor, so an object gives the same answer for its whole
    // life, as COM requires of QueryInterface.
    if (riid == IidOf<IEngineOptions2> && !offersNewest_) {
        if (object)
            *object = nullptr;
        return E_NOINTERFACE;
    }
    return StandInObject::QueryInterface(riid, object);
}

// A known name that was never set fails with E_INVALIDARG just as an unknown one does, and *value
// is then null.
HRESULT EngineOptionsObject::GetOption(BSTR name, BSTR* value) {
    if (!value)
        return E_POINTER;
    *value = nullptr;
    std::lock_guard guard(lock_);
    auto found = values_.find(ComBstr(name).str());
    if (found == values_.end())
        return E_INVALIDARG;
    *value = ComBstr(found->second).detach();
    return S_OK;
}

HRESULT EngineOptionsObject::SetOption(BSTR name, BSTR value) {
    std::u16string key = ComBstr(name).str();
    if (!IsKnownOptionName(key))
        return E_INVALIDARG;
    std::lock_guard guard(lock_);
    values_[key] = ComBstr(value).str();
    // Raised under the same lock as the write. Raised before taking it, a reader could pair the
    // new count with the old values and go on taking them for current. Setting an equal value
    // counts as a change too.
    ++changes_;
    dirty_ = true;
    return S_OK;
}

HRESULT EngineOptionsObject::GetChangeCount(LONG* stamp) {
    if (!stamp)
        return E_POINTER;
    *stamp = changes_.load(std::memory_order_acquire);
    return S_OK;
}

HRESULT EngineOptionsObject::CopyOptionsFrom(IDispatch* options) {
    // Only objects of this class can be copied from; null and foreign options objects both end in
    // E_INVALIDARG.
    auto* other = dynamic_cast<EngineOptionsObject*>(options);
    if (!other)
        return E_INVALIDARG;
    // values() has released the other object's lock before replace takes this one's, so two
    // objects copying from each other cannot deadlock. Copying from itself changes neither the
    // count nor the dirty flag.
    if (other != this)
        replace(other->values());
    return S_OK;
}

// Only an error sink is kept: anything else would be of no use, and an
// object holding the options (the options themselves, an engine) would
// never be freed.
HRESULT EngineOptionsObject::SetErrorSink(IDispatch* alerter) {
    // Null passes and clears the sink. The query calls into foreign code, so it comes before the
    // lock.
    if (alerter && !ComPtr<IDispatch>(alerter).query<ITranslationError>())
        return E_INVALIDARG;
    std::lock_guard guard(lock_);
    errorSink_ = alerter;
    return S_OK;
}

// Tests the dictionary by loading it; the second argument is ignored.
HRESULT EngineOptionsObject::CheckUserDictionary(BSTR name, LONG) {
    DictionaryFileError error = DictionaryFileError::None;
    if (LoadNamedDictionary(ComBstr(name).view(), &error))
        return S_OK;
    // The sink is copied under the lock and called after it: it may call back into these options,
    // and std::mutex cannot be locked twice by one thread.
    ComPtr<IDispatch> sink;
    {
        std::lock_guard guard(lock_);
        sink = errorSink_;
    }
    LogEngineError(sink.get(), 3, kErrorCannotOpenDictionary, ComVariant(ComBstr(name).view()),
                   DictionaryFileErrorText(error));
    return E_FAIL;
}

// S_OK only says that the question was answered; the answer is in *result. The technical and user
// variants below differ just in the extension.
HRESULT EngineOptionsObject::IsSystemDictionary(BSTR path, LONG* result) {
    if (!result)
        return E_POINTER;
    *result = answer(path, u".SD");
    return S_OK;
}

HRESULT EngineOptionsObject::IsTechnicalDictionary(BSTR path, LONG* result) {
    if (!result)
        return E_POINTER;
    *result = answer(path, u".TD");
    return S_OK;
}

HRESULT EngineOptionsObject::IsUserDictionary(BSTR path, LONG* result) {
    if (!result)
        return E_POINTER;
    *result = answer(path, u".UD");
    return S_OK;
}

HRESULT EngineOptionsObject::GetClassID(CLSID* clsid) {
    if (!clsid)
        return E_POINTER;
    *clsid = CLSID_StandInOptions;
    return S_OK;
}

// S_FALSE is a success code, so a caller has to compare with S_OK; SUCCEEDED is true either way.
HRESULT EngineOptionsObject::IsDirty() {
    std::lock_guard guard(lock_);
    return dirty_ ? S_OK : S_FALSE;
}

// The data is self-describing: magic, version, count, then each name and
// value. Whatever follows it (writers keep whole memory blocks) is ignored.
HRESULT EngineOptionsObject::Load(IStream* stream) {
    if (!stream)
        return E_POINTER;
    return HResultOfCall([&] {
        char magic[4];
        readAll(stream, magic, sizeof magic);
        ULONG version = 0;
        ULONG count = 0;
        readAll(stream, &version, sizeof version);
        readAll(stream, &count, sizeof count);
        // Checked after the whole header is read, so a stream shorter than the header gives
        // STG_E_READFAULT, not STG_E_OLDFORMAT.
        if (std::memcmp(magic, kMagic, sizeof magic) != 0 || version != kFormatVersion)
            throw HResultException(STG_E_OLDFORMAT);
        // Filled aside and put in place once all pairs are read, so a damaged stream leaves the
        // present options as they were. A repeated name keeps its last value.
        std::map<std::u16string, std::u16string> loaded;
        for (ULONG i = 0; i < count; ++i) {
            // The name needs a statement of its own: in an assignment the right side is evaluated
            // first, so a single expression would read the value before the name.
            std::u16string name = readText(stream);
            loaded[name] = readText(stream);
        }
        replace(std::move(loaded));
        // replace marks the options dirty, hence the reset. It also takes lock_ itself, so this
        // guard must come after it.
        std::lock_guard guard(lock_);
        dirty_ = false;
    });
}

HRESULT EngineOptionsObject::Save(IStream* stream, BOOL clearDirty) {
    if (!stream)
        return E_POINTER;
    // One copy serves both count and pairs, so they agree even if an option changes during the
    // writing.
    auto saved = values();
    return HResultOfCall([&] {
        writeAll(stream, kMagic, sizeof kMagic);
        ULONG count = ULONG(saved.size());
        writeAll(stream, &kFormatVersion, sizeof kFormatVersion);
        writeAll(stream, &count, sizeof count);
        for (const auto& [name, value] : saved) {
            writeText(stream, name);
            writeText(stream, value);
        }
        // Reached only when all writes succeeded; a failed one throws past it and the options stay
        // dirty.
        if (clearDirty) {
            std::lock_guard guard(lock_);
            dirty_ = false;
        }
    });
}

HRESULT EngineOptionsObject::GetSizeMax(ULONGLONG* size) {
    if (!size)
        return E_POINTER;
    // Must follow the layout Save writes. With HTML set to "1" alone, the header takes 4 + 2 * 4 =
    // 12 bytes and the pair 2 * 4 + (4 + 1) * 2 = 18, together 30.
    ULONGLONG total = sizeof kMagic + 2 * sizeof(ULONG);
    for (const auto& [name, value] : values())
        total += 2 * sizeof(ULONG) + (name.size() + value.size()) * sizeof(char16_t);
    *size = total;
    return S_OK;
}

std::map<std::u16string, std::u16string> EngineOptionsObject::values() const {
    std::lock_guard guard(lock_);
    return values_;
}

// Counts as one change however many options differ.
void EngineOptionsObject::replace(std::map<std::u16string, std::u16string> values) {
    std::lock_guard guard(lock_);
    values_ = std::move(values);
    ++changes_;
    dirty_ = true;
}
