// The W forms of the registry functions and the steps they share with the
// A forms.

#include "platform/registry/registry.h"

#include "platform/registry/changenotifier.h"
#include "platform/registry/keyname.h"
#include "platform/registry/keytable.h"
#include "platform/registry/registrycore.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

// A null name reads as empty, so a null value name means the default value and a null subkey gives
// a path with no parts.
std::u16string_view text(LPCWSTR s) {
    return s ? std::u16string_view(s) : std::u16string_view();
}

// Turns the rights a caller asks for into the rights its handle records, which resolveFor tests
// later. Nothing is refused here: bits outside KEY_ALL_ACCESS and the standard rights are dropped.
// GENERIC_READ alone masks to 0 and then gains KEY_READ, 0x20019.
REGSAM grantedAccess(REGSAM wanted) {
    if (wanted & (MAXIMUM_ALLOWED | GENERIC_ALL))
        return KEY_ALL_ACCESS;
    REGSAM access = wanted & (KEY_ALL_ACCESS | STANDARD_RIGHTS_ALL);
    if (wanted & (GENERIC_READ | GENERIC_EXECUTE))
        access |= KEY_READ;
    if (wanted & GENERIC_WRITE)
        access |= KEY_WRITE;
    return access;
}

// Resolves `key` and checks that it was opened with `needed`.
LONG resolveFor(HKEY key, REGSAM needed, OpenKey& open) {
    if (LONG result = ResolveKey(key, open))
        return result;
    // Every bit of `needed` must have been granted; having some of them is still a denial.
    return (open.access & needed) == needed ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

// The first steps of opening and creating a key.
LONG startOpening(HKEY key, LPCWSTR subKey, PHKEY result, OpenKey& parent,
                  std::vector<std::u16string>& path) {
    // The result pointer is checked first and then cleared ahead of the steps that can fail, so a
    // failed open leaves null and not a stale handle.
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    path = SplitKeyPath(text(subKey));
    return ResolveKey(key, parent);
}

// The key that a subkey path names, for deleting it.
LONG findSubkey(const OpenKey& parent, LPCWSTR subKey, int64_t& key) {
    return parent.hive->openKey(parent.id, SplitKeyPath(text(subKey)), key);
}

// The W forms pass this and sameData as the conversion step of the shared templates, where the A
// forms pass their narrowing functions. The argument comes back by reference, so it must outlive
// the use of the result.
const std::u16string& sameName(const std::u16string& name) {
    return name;
}

const RegistryValue& sameData(const RegistryValue& value) {
    return value;
}

// Atomic because threads may write to the registry at the same time.
std::atomic<uint64_t> writeCount{0};

// Wraps the hive calls that change something and hands their result through. Only a success counts
// as a write, and the count goes up before the notifier is woken, so code that runs on the wake
// already sees the new count. A new kind of write has to go through here too, or cached readers
// and watches miss it.
LONG written(LONG result) {
    if (result == ERROR_SUCCESS) {
        ++writeCount;
        ChangeNotifier::wakeIfStarted();
    }
    return result;
}

} // namespace

uint64_t RegistryWriteCount() {
    return writeCount;
}

LONG QueryValue(HKEY key, std::u16string_view name, RegistryValue& value) {
    OpenKey open;
    if (LONG result = resolveFor(key, KEY_QUERY_VALUE, open))
        return result;
    return open.hive->queryValue(open.id, name, value);
}

// Serves both RegQueryValue forms through a temporary handle. A missing subkey fails in the open;
// a missing default value in an existing subkey becomes empty text.
LONG QueryDefaultText(HKEY key, LPCWSTR subKey, RegistryValue& value) {
    HKEY sub = nullptr;
    if (LONG result = RegOpenKeyExW(key, subKey, 0, KEY_QUERY_VALUE, &sub))
        return result;
    LONG result = QueryValue(sub, u"", value);
    // Closed before the result is looked at, so none of the returns below leaks the handle. For a
    // predefined key, which opens as itself, the close does nothing.
    RegCloseKey(sub);
    if (result == ERROR_FILE_NOT_FOUND) {
        // The two zero bytes are one UTF-16 terminator: the W form reports a size of 2, the A form
        // 1 after narrowing.
        value = {REG_SZ, {0, 0}};
        return ERROR_SUCCESS;
    }
    // Only single texts pass; a REG_DWORD or REG_MULTI_SZ default value gives ERROR_INVALID_DATA.
    if (result == ERROR_SUCCESS && value.type != REG_SZ && value.type != REG_EXPAND_SZ)
        return ERROR_INVALID_DATA;
    return result;
}

LONG EnumKey(HKEY key, DWORD index, std::u16string& name, FILETIME& lastWrite) {
    OpenKey open;
    if (LONG result = resolveFor(key, KEY_ENUMERATE_SUB_KEYS, open))
        return result;
    return open.hive->enumKey(open.id, index, name, lastWrite);
}

// Listing values needs the right to read them, KEY_QUERY_VALUE; KEY_ENUMERATE_SUB_KEYS covers
// subkeys only.
LONG EnumValue(HKEY key, DWORD index, std::u16string& name, RegistryValue& value) {
    OpenKey open;
    if (LONG result = resolveFor(key, KEY_QUERY_VALUE, open))
        return result;
    return open.hive->enumValue(open.id, index, name, value);
}

// Reports type and size even when the copy fails, so the caller can retry with a larger buffer. An
// 8-byte value read into a 6-byte buffer sets *dataSize to 8, leaves the buffer untouched and
// returns ERROR_MORE_DATA.
LONG CopyValueOut(const RegistryValue& value, DWORD* type, BYTE* data, DWORD* dataSize) {
    if (type)
        *type = value.type;
    // Without a size nothing is copied, even when `data` is given; CopyTextOut rules that pair out
    // beforehand.
    if (!dataSize)
        return ERROR_SUCCESS;
    DWORD needed = DWORD(value.data.size());
    // Compared before *dataSize is overwritten, as it still holds the room the caller has.
    bool fits = *dataSize >= needed;
    *dataSize = needed;
    if (!data)
        return ERROR_SUCCESS;
    if (!fits)
        return ERROR_MORE_DATA;
    // An empty vector may give a null pointer, which memcpy must not get even for zero bytes.
    if (needed)
        std::memcpy(data, value.data.data(), needed);
    return ERROR_SUCCESS;
}

LONG CopyTextOut(const RegistryValue& value, void* data, LONG* dataSize) {
    if (data && !dataSize)
        return ERROR_INVALID_PARAMETER;
    DWORD size = dataSize ? DWORD(*dataSize) : 0;
    LONG result =
        CopyValueOut(value, nullptr, static_cast<BYTE*>(data), dataSize ? &size : nullptr);
    // Written back after ERROR_MORE_DATA as well, so the caller learns the size it needs.
    if (dataSize)
        *dataSize = LONG(size);
    return result;
}

LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, REGSAM access, PHKEY result) {
    OpenKey parent;
    std::vector<std::u16string> path;
    if (LONG error = startOpening(key, subKey, result, parent, path))
        return error;
    // A predefined key with an empty path comes back as it is: no table entry is made and `access`
    // is not recorded. Any other key gets a fresh handle, even for an empty path.
    if (path.empty() && IsPredefinedKey(key)) {
        *result = key;
        return ERROR_SUCCESS;
    }
    int64_t id = 0;
    if (LONG error = parent.hive->openKey(parent.id, path, id))
        return error;
    *result = AddKeyHandle({parent.hive, id, grantedAccess(access)});
    return ERROR_SUCCESS;
}

LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD, LPWSTR, DWORD, REGSAM access, void*,
                     PHKEY result, DWORD* disposition) {
    OpenKey parent;
    std::vector<std::u16string> path;
    if (LONG error = startOpening(key, subKey, result, parent, path))
        return error;
    int64_t id = 0;
    bool created = false;
    // Opening is tried first, so an existing key needs no KEY_CREATE_SUB_KEY and counts as no
    // write. Only ERROR_FILE_NOT_FOUND leads on to creating; other errors go back to the caller.
    // `created` stays false when the open succeeds, which makes the disposition
    // REG_OPENED_EXISTING_KEY.
    LONG error = parent.hive->openKey(parent.id, path, id);
    if (error == ERROR_FILE_NOT_FOUND) {
        if (!(parent.access & KEY_CREATE_SUB_KEY))
            return ERROR_ACCESS_DENIED;
        error = written(parent.hive->createKey(parent.id, path, id, created));
    }
    if (error)
        return error;
    *result = path.empty() && IsPredefinedKey(key)
                  ? key
                  : AddKeyHandle({parent.hive, id, grantedAccess(access)});
    if (disposition)
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key) {
    if (IsPredefinedKey(key))
        return ERROR_SUCCESS;
    // Removing the handle comes first, so a second close stops here with ERROR_INVALID_HANDLE and
    // does not reach the notifier.
    if (!RemoveKeyHandle(key))
        return ERROR_INVALID_HANDLE;
    // The handle's numeric value is the owner under which RegNotifyChangeKeyValue registered its
    // watches; it is used as a number, not followed as a pointer.
    ChangeNotifier::cancelIfStarted(reinterpret_cast<uintptr_t>(key));
    return ERROR_SUCCESS;
}

LONG RegQueryValueExW(HKEY key, LPCWSTR valueName, DWORD*, DWORD* type, BYTE* data,
                      DWORD* dataSize) {
    return QueryValueExAs(key, text(valueName), type, data, dataSize, sameData);
}

LONG RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD, DWORD type, const BYTE* data,
                    DWORD dataSize) {
    // Null data is accepted with size 0, which stores a value without bytes.
    if (!data && dataSize)
        return ERROR_INVALID_PARAMETER;
    OpenKey open;
    if (LONG error = resolveFor(key, KEY_SET_VALUE, open))
        return error;
    return written(open.hive->setValue(open.id, text(valueName), type, data, dataSize));
}

LONG RegQueryValueW(HKEY key, LPCWSTR subKey, LPWSTR data, LONG* dataSize) {
    RegistryValue value;
    if (LONG error = QueryDefaultText(key, subKey, value))
        return error;
    return CopyTextOut(value, data, dataSize);
}

LONG RegSetValueW(HKEY key, LPCWSTR subKey, DWORD type, LPCWSTR data, DWORD) {
    if (type != REG_SZ || !data)
        return ERROR_INVALID_PARAMETER;
    HKEY sub = nullptr;
    if (LONG error = RegCreateKeyExW(key, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                     KEY_SET_VALUE, nullptr, &sub, nullptr))
        return error;
    // The size comes from the text, terminator included, and the caller's size is ignored: u"ab"
    // gives (2 + 1) * 2 = 6 bytes.
    DWORD size = DWORD((std::char_traits<char16_t>::length(data) + 1) * sizeof(char16_t));
    LONG result =
        RegSetValueExW(sub, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(data), size);
    RegCloseKey(sub);
    return result;
}

LONG RegDeleteValueW(HKEY key, LPCWSTR valueName) {
    OpenKey open;
    if (LONG error = resolveFor(key, KEY_SET_VALUE, open))
        return error;
    return written(open.hive->deleteValue(open.id, text(valueName)));
}

LONG RegDeleteKeyW(HKEY key, LPCWSTR subKey) {
    if (!subKey)
        return ERROR_INVALID_PARAMETER;
    OpenKey parent;
    if (LONG error = ResolveKey(key, parent))
        return error;
    // An empty name means `key` itself, and a predefined key must not be deleted.
    if (!*subKey && IsPredefinedKey(key))
        return ERROR_ACCESS_DENIED;
    int64_t target = 0;
    if (LONG error = findSubkey(parent, subKey, target))
        return error;
    // False refuses a key that still has subkeys; RegDeleteTreeW passes true to take them along.
    return written(parent.hive->deleteKey(target, false));
}

LONG RegDeleteTreeW(HKEY key, LPCWSTR subKey) {
    OpenKey parent;
    if (LONG error = ResolveKey(key, parent))
        return error;
    // Clearing keeps the key itself, so this branch also accepts predefined keys.
    if (text(subKey).empty())
        return written(parent.hive->clearKey(parent.id));
    int64_t target = 0;
    if (LONG error = findSubkey(parent, subKey, target))
        return error;
    return written(parent.hive->deleteKey(target, true));
}

namespace {

// Names that RegReplaceTreeW can write as they stand.
bool isWritableTree(const RegistryTree& tree) {
    std::vector<std::u16string> keys;
    std::vector<std::u16string> values;
    // Names are compared as FoldName gives them, so two that the registry takes for the same one
    // collide here. An empty value name is allowed, since it is the default value.
    for (const RegistryTree::Value& value : tree.values)
        values.push_back(FoldName(value.name));
    for (const RegistryTree& subkey : tree.subkeys) {
        // A backslash would read as a path separator later. The recursion checks the levels below,
        // and the outermost name stays unchecked because it is not used.
        if (subkey.name.empty() || subkey.name.find(u'\\') != std::u16string::npos ||
            !isWritableTree(subkey))
            return false;
        keys.push_back(FoldName(subkey.name));
    }
    for (std::vector<std::u16string>* names : {&keys, &values}) {
        // Sorting puts equal names side by side, where adjacent_find sees them. Keys and values
        // have separate lists, so a subkey and a value may share a name.
        std::sort(names->begin(), names->end());
        if (std::adjacent_find(names->begin(), names->end()) != names->end())
            return false;
    }
    return true;
}

} // namespace

RegistryTree::Value RegistryTree::Number(const char16_t* name, DWORD value) {
    // The bytes are taken in memory order: on a little-endian machine 42 is stored as 2A 00 00 00.
    const auto* bytes = reinterpret_cast<const BYTE*>(&value);
    return {name, REG_DWORD, std::vector<BYTE>(bytes, bytes + sizeof value)};
}

RegistryTree::Value RegistryTree::Text(const char16_t* name, const std::u16string& value) {
    const auto* bytes = reinterpret_cast<const BYTE*>(value.c_str());
    // c_str() guarantees a terminator after the last character, so reading one unit past size() is
    // valid.
    return {name, REG_SZ, std::vector<BYTE>(bytes, bytes + (value.size() + 1) * sizeof(char16_t))};
}

LONG RegReplaceTreeW(HKEY key, LPCWSTR subKey, const RegistryTree& tree) {
    // Checked before the key is created, so a refused tree leaves not even an empty key behind.
    if (!isWritableTree(tree))
        return ERROR_INVALID_PARAMETER;
    HKEY target = nullptr;
    if (LONG error = RegCreateKeyExW(key, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                     KEY_ALL_ACCESS, nullptr, &target, nullptr))
        return error;
    OpenKey open;
    LONG result = resolveFor(target, KEY_SET_VALUE | KEY_CREATE_SUB_KEY, open);
    if (result == ERROR_SUCCESS)
        result = written(open.hive->replaceTree(open.id, tree));
    RegCloseKey(target);
    return result;
}

LONG RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, DWORD* nameSize, DWORD*, LPWSTR keyClass,
                   DWORD* classSize, FILETIME* lastWriteTime) {
    return EnumKeyAs(key, index, name, nameSize, keyClass, classSize, lastWriteTime, sameName);
}

LONG RegEnumValueW(HKEY key, DWORD index, LPWSTR name, DWORD* nameSize, DWORD*, DWORD* type,
                   BYTE* data, DWORD* dataSize) {
    return EnumValueAs(key, index, name, nameSize, type, data, dataSize, sameName, sameData);
}

LONG RegNotifyChangeKeyValue(HKEY key, BOOL watchSubtree, DWORD filter, HANDLE event,
                             BOOL asynchronous) {
    // Dropped before the check below, since a watch is not tied to the calling thread. Given
    // alone, the flag leaves an empty filter, which is refused.
    filter &= ~REG_NOTIFY_THREAD_AGNOSTIC;
    constexpr DWORD kAllFilters = REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_ATTRIBUTES |
                                  REG_NOTIFY_CHANGE_LAST_SET | REG_NOTIFY_CHANGE_SECURITY;
    if (!filter || (filter & ~kAllFilters) || (asynchronous && !event))
        return ERROR_INVALID_PARAMETER;
    OpenKey open;
    if (LONG error = resolveFor(key, KEY_NOTIFY, open))
        return error;
    // The watch holds the key's path, not its handle; a key deleted meanwhile fails in keyPath and
    // nothing is armed.
    ChangeWatch watch{{}, watchSubtree != FALSE, filter};
    if (LONG error = open.hive->keyPath(open.id, watch.path))
        return error;
    ChangeNotifier& notifier = ChangeNotifier::instance();
    uintptr_t owner = reinterpret_cast<uintptr_t>(key);
    if (asynchronous) {
        notifier.add(*open.hive, std::move(watch), event, owner);
        return ERROR_SUCCESS;
    }
    // The waiting form ignores the caller's event and uses one of its own, which must live until
    // the wait ends. Closing the key from another thread signals it too, so the call can return
    // without a change.
    ScopedHandle changed(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    notifier.add(*open.hive, std::move(watch), changed.get(), owner);
    WaitForSingleObject(changed.get(), INFINITE);
    return ERROR_SUCCESS;
}
