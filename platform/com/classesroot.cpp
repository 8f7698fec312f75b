/*
 * Reads, writes and deletes keys and text values under HKEY_CLASSES_ROOT, with opened handles held
 * in a guard that closes them on return. The functions for default values go through the named
 * ones. Reading turns every failure into "no value", while writing and deleting pass on the
 * registry's error codes, except that deleting a missing key succeeds.
 */
#include "platform/com/classesroot.h"

#include "platform/registry/registry.h"

#include <vector>

namespace {

// Closes a key on every path.
class Key {
public:
    ~Key() {
        if (key_)
            RegCloseKey(key_);
    }
    HKEY* put() { return &key_; }
    HKEY get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

std::optional<std::u16string> readText(HKEY key, const char16_t* name) {
    DWORD type = 0, size = 0;
    // The first call fetches just the type and the size in bytes; a value that is not text counts
    // as missing.
    if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return std::nullopt;
    // The extra character makes room for an odd size too: 5 bytes get 3 characters, which is 6
    // bytes.
    std::vector<char16_t> text(size / sizeof(char16_t) + 1);
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    std::u16string value(text.data(), size / sizeof(char16_t));
    // The stored size usually counts the ending NUL, but text may be stored without one or with
    // several, so whatever is there is stripped.
    while (!value.empty() && value.back() == 0)
        value.pop_back();
    return value;
}

} // namespace

namespace ClassesRoot {

std::optional<std::u16string> ReadNamed(const std::u16string& key, const std::u16string& name) {
    Key opened;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, opened.put()) != ERROR_SUCCESS)
        return std::nullopt;
    return readText(opened.get(), name.c_str());
}

std::optional<std::u16string> ReadDefault(const std::u16string& key) {
    return ReadNamed(key, u"");
}

LONG WriteNamed(const std::u16string& key, const std::u16string& name, const std::u16string& text) {
    Key created;
    LONG result = RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                                  created.put(), nullptr);
    if (result != ERROR_SUCCESS)
        return result;
    // The size is in bytes and includes the ending NUL: 3 characters are stored as 8 bytes.
    return RegSetValueExW(created.get(), name.c_str(), 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(text.c_str()),
                          DWORD((text.size() + 1) * sizeof(char16_t)));
}

LONG WriteDefault(const std::u16string& key, const std::u16string& text) {
    return WriteNamed(key, u"", text);
}

LONG CreateKey(const std::u16string& key) {
    Key created;
    // A key that exists already is opened and keeps its contents.
    return RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                           created.put(), nullptr);
}

LONG DeleteTree(const std::u16string& key) {
    LONG result = RegDeleteTreeW(HKEY_CLASSES_ROOT, key.c_str());
    if (result == ERROR_SUCCESS)
        result = RegDeleteKeyW(HKEY_CLASSES_ROOT, key.c_str());
    // Either call may report the key missing, so it does not matter whether deleting the tree has
    // removed the key itself already.
    return result == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : result;
}

} // namespace ClassesRoot
