#pragma once
// An open registry key that is closed on every path, with the typed values
// the suite reads and writes: numbers (REG_DWORD of four bytes, no other
// type) and texts (REG_SZ).

#include "platform/registry/registry.h"

#include <optional>
#include <string>
#include <string_view>

class ScopedKey {
public:
    ScopedKey() = default;
    ~ScopedKey() { close(); }
    ScopedKey(const ScopedKey&) = delete;
    ScopedKey& operator=(const ScopedKey&) = delete;
    // For the call that opens the key; the key must hold none yet.
    HKEY* put() { return &key_; }
    HKEY get() const { return key_; }
    explicit operator bool() const { return key_ != nullptr; }

    // Opens the key (for reading by default); false when it cannot.
    bool Open(HKEY root, const std::u16string& path, REGSAM access = KEY_READ);
    // Opens it for reading and writing, making it (and the keys above it) when missing.
    bool Create(HKEY root, const std::u16string& path);

    bool setText(const char16_t* name, std::u16string_view text);
    bool setNumber(const char16_t* name, DWORD value);
    std::optional<std::u16string> text(const char16_t* name) const;
    std::optional<DWORD> number(const char16_t* name) const;
    // The number as a signed 32-bit value within [lowest, highest]; nothing
    // when it is missing or outside, as a damaged value may be.
    std::optional<LONG> numberWithin(const char16_t* name, LONG lowest, LONG highest) const;

private:
    void close();

    HKEY key_ = nullptr;
};
