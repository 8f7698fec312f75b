#pragma once
// Typed reads and writes of the values of one registry key. A subclass says
// how the key is opened and closed; every accessor opens it, works, and
// closes it again on every path. When the key turns out to be deleted, a
// subclass that can find it again is asked to, and the access is tried once
// more.

#include "platform/registry/registry.h"

#include <string>
#include <vector>

class RegistryInterface {
public:
    virtual ~RegistryInterface() = default;
    // Null when the key cannot be opened.
    virtual HKEY OpenKey() = 0;
    virtual void CloseKey(HKEY key) = 0;
    // `key` was deleted (or closed) behind our back: true when the next
    // OpenKey gives a key worth trying again.
    virtual bool ForgetLostKey(HKEY) { return false; }

    // Getters answer true only for a value of the expected type (and size),
    // and leave the output untouched otherwise: callers preset the default.
    // A REG_SZ value gives its text up to the first NUL.
    bool GetString(const std::string& name, std::string& text);
    // A REG_DWORD of exactly 4 bytes.
    bool GetLong(const std::string& name, LONG& value);
    bool GetBool(const std::string& name, bool& value);
    // A REG_BINARY of at least one byte.
    bool GetBinary(const std::string& name, std::vector<BYTE>& data);

    // Setters report nothing: a key that cannot be opened or a failed write
    // leaves the registry as it was.
    void SetString(const std::string& name, const std::string& text);
    void SetLong(const std::string& name, LONG value);
    void SetBinary(const std::string& name, DWORD length, const void* data);
    void DeleteValue(const std::string& name);
};

// The key of a preference file while it is in use, closed again on every path.
class KeyInUse {
public:
    explicit KeyInUse(RegistryInterface& file) : file_(file), key_(file.OpenKey()) {}
    ~KeyInUse() {
        if (key_)
            file_.CloseKey(key_);
    }
    KeyInUse(const KeyInUse&) = delete;
    KeyInUse& operator=(const KeyInUse&) = delete;
    HKEY get() const { return key_; }

private:
    RegistryInterface& file_;
    HKEY key_;
};
