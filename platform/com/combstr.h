#pragma once
// Owns one BSTR and frees it on every path; converts to and from std::u16string.

#include "platform/com/bstr.h"

#include <string>
#include <string_view>
#include <utility>

class ComBstr {
public:
    ComBstr() noexcept = default;
    // Never null, even for empty text.
    explicit ComBstr(std::u16string_view text);
    // Null stays null.
    explicit ComBstr(LPCOLESTR text) : text_(SysAllocString(text)) {}
    ComBstr(const ComBstr& other);
    ComBstr(ComBstr&& other) noexcept : text_(other.detach()) {}
    ~ComBstr() { SysFreeString(text_); }

    ComBstr& operator=(const ComBstr& other);
    ComBstr& operator=(ComBstr&& other) noexcept;

    BSTR get() const { return text_; }
    bool isNull() const { return text_ == nullptr; }
    UINT length() const { return SysStringLen(text_); }
    std::u16string str() const { return std::u16string(view()); }
    std::u16string_view view() const { return {text_ ? text_ : u"", length()}; }

    // Takes over `text` without copying it.
    void attach(BSTR text);
    // Gives up the BSTR to the caller, who frees it.
    BSTR detach() { return std::exchange(text_, nullptr); }
    // A new copy for an out parameter; the receiver frees it.
    BSTR copy() const { return CopyBstr(text_); }
    // Frees the text and gives its address to a call that returns a BSTR.
    BSTR* put();

    // Compares the text: a null BSTR equals an empty one.
    friend bool operator==(const ComBstr& a, const ComBstr& b) { return a.view() == b.view(); }

private:
    BSTR text_ = nullptr;
};
