/*
 * Turns an HKEY into a hive, a key id and access rights. Predefined keys are resolved straight to
 * a hive, while other handles are looked up in one table under its mutex. ResolveKey gives out a
 * copy of the entry, so the caller holds no lock and is not disturbed when another thread removes
 * the handle.
 */
#include "platform/registry/keytable.h"

#include "platform/registry/hivefiles.h"

#include <mutex>
#include <unordered_map>

namespace {

struct KeyTable {
    std::mutex mutex;
    std::unordered_map<uintptr_t, OpenKey> keys;
    uintptr_t next = 0x1000;
};

KeyTable& table() {
    static KeyTable* keys = new KeyTable; // used until the process ends
    return *keys;
}

// HKEY_CLASSES_ROOT is HKEY_LOCAL_MACHINE\Software\Classes, made at first use.
LONG classesRoot(OpenKey& open) {
    static std::mutex mutex;
    static int64_t classes = 0;
    // Guards the cached id and keeps two threads from making the key at once.
    std::lock_guard lock(mutex);
    Hive& machine = LocalMachineHive();
    int64_t found = 0;
    bool created = false;
    // The remembered key may have been deleted since, so opening it with an empty path tests
    // whether the id still stands; if not, the key is made anew and its id remembered.
    if (classes == 0 || machine.openKey(classes, {}, found) != ERROR_SUCCESS) {
        LONG result = machine.createKey(Hive::kRootKey, {u"Software", u"Classes"}, found, created);
        if (result != ERROR_SUCCESS)
            return result;
        classes = found;
    }
    open = {&machine, classes, KEY_ALL_ACCESS};
    return ERROR_SUCCESS;
}

} // namespace

bool IsPredefinedKey(HKEY key) {
    return key == HKEY_CLASSES_ROOT || key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE;
}

LONG ResolveKey(HKEY key, OpenKey& open) {
    if (key == HKEY_CURRENT_USER) {
        open = {&CurrentUserHive(), Hive::kRootKey, KEY_ALL_ACCESS};
        return ERROR_SUCCESS;
    }
    if (key == HKEY_LOCAL_MACHINE) {
        open = {&LocalMachineHive(), Hive::kRootKey, KEY_ALL_ACCESS};
        return ERROR_SUCCESS;
    }
    if (key == HKEY_CLASSES_ROOT)
        return classesRoot(open);
    KeyTable& keys = table();
    std::lock_guard lock(keys.mutex);
    auto found = keys.keys.find(reinterpret_cast<uintptr_t>(key));
    if (found == keys.keys.end())
        return ERROR_INVALID_HANDLE;
    open = found->second;
    return ERROR_SUCCESS;
}

HKEY AddKeyHandle(const OpenKey& open) {
    KeyTable& keys = table();
    std::lock_guard lock(keys.mutex);
    uintptr_t handle = keys.next;
    keys.next += 4;
    // After handle 0x7FFFFFFC the next would be 0x80000000, so counting goes on at 0x80000100.
    if (keys.next >= 0x80000000 && keys.next < 0x80000100) // the predefined keys
        keys.next = 0x80000100;
    keys.keys.emplace(handle, open);
    return reinterpret_cast<HKEY>(handle);
}

bool RemoveKeyHandle(HKEY key) {
    KeyTable& keys = table();
    std::lock_guard lock(keys.mutex);
    // False when the handle was not in the table, as on a second close.
    return keys.keys.erase(reinterpret_cast<uintptr_t>(key)) > 0;
}
