/*
 * Makes, copies and replaces the BSTR that a ComBstr owns, with std::bad_alloc when a new one
 * can't be made.
 */
#include "platform/com/combstr.h"

#include <limits>
#include <new>

ComBstr::ComBstr(std::u16string_view text) {
    if (text.size() > std::numeric_limits<UINT>::max())
        throw std::bad_alloc();
    text_ = SysAllocStringLen(text.data(), UINT(text.size()));
    if (!text_)
        throw std::bad_alloc();
}

ComBstr::ComBstr(const ComBstr& other) : text_(other.copy()) {
    // Null is a valid copy of null; only a null copy of existing text means failure.
    if (other.text_ && !text_)
        throw std::bad_alloc();
}

ComBstr& ComBstr::operator=(const ComBstr& other) {
    // The copy is made first, so a throw leaves the old text.
    if (this != &other)
        *this = ComBstr(other);
    return *this;
}

ComBstr& ComBstr::operator=(ComBstr&& other) noexcept {
    if (this != &other)
        attach(other.detach());
    return *this;
}

void ComBstr::attach(BSTR text) {
    // Attaching the string already held must not free it.
    if (text != text_)
        SysFreeString(std::exchange(text_, text));
}

BSTR* ComBstr::put() {
    SysFreeString(std::exchange(text_, nullptr));
    return &text_;
}
