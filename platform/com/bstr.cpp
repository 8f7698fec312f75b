/*
 * Builds each BSTR as one malloc block of length prefix, text and terminator, and hands out a
 * pointer just past the prefix. The allocating functions all end in allocate(), which stores the
 * byte length that the length functions read back. Freeing steps back to the start of the block,
 * so only pointers made here may be measured, copied or freed here.
 */
#include "platform/com/bstr.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace {

constexpr size_t prefixSize = sizeof(DWORD);
// Two NUL bytes end every BSTR; an odd byte length gets a third.
constexpr size_t terminatorSize = sizeof(OLECHAR) + 1;
// Keeps the whole block's size within a DWORD: less 4 and 3 bytes, the longest text is 4294967288
// bytes.
constexpr size_t maxByteLength = std::numeric_limits<DWORD>::max() - prefixSize - terminatorSize;

DWORD* prefixOf(BSTR text) {
    return reinterpret_cast<DWORD*>(reinterpret_cast<char*>(text) - prefixSize);
}

BSTR allocate(const void* bytes, size_t byteLength) {
    if (byteLength > maxByteLength)
        return nullptr;
    auto* block = static_cast<char*>(std::malloc(prefixSize + byteLength + terminatorSize));
    if (!block)
        return nullptr;
    DWORD stored = DWORD(byteLength);
    std::memcpy(block, &stored, prefixSize);
    char* text = block + prefixSize;
    if (bytes)
        std::memcpy(text, bytes, byteLength);
    else
        std::memset(text, 0, byteLength);
    // After 3 bytes of text the zeros fill bytes 3 to 5, so the character at bytes 4 and 5 is a
    // whole NUL.
    std::memset(text + byteLength, 0, terminatorSize);
    return reinterpret_cast<BSTR>(text);
}

size_t lengthOf(LPCOLESTR text) {
    size_t n = 0;
    while (text[n])
        ++n;
    return n;
}

} // namespace

BSTR SysAllocString(LPCOLESTR text) {
    return text ? allocate(text, lengthOf(text) * sizeof(OLECHAR)) : nullptr;
}

BSTR SysAllocStringLen(LPCOLESTR text, UINT length) {
    // Widened before multiplying, as twice a large UINT would wrap in 32 bits and pass the limit
    // check.
    return allocate(text, size_t(length) * sizeof(OLECHAR));
}

BSTR SysAllocStringByteLen(LPCSTR text, UINT length) {
    return allocate(text, length);
}

INT SysReAllocString(BSTR* target, LPCOLESTR text) {
    if (!target)
        return FALSE;
    // Null text leaves an empty string in the target, not a null one.
    return SysReAllocStringLen(target, text, text ? UINT(lengthOf(text)) : 0);
}

INT SysReAllocStringLen(BSTR* target, LPCOLESTR text, UINT length) {
    if (!target)
        return FALSE;
    // `text` may point into the old string: copy before freeing it.
    BSTR copy = SysAllocStringLen(text, length);
    if (!copy)
        return FALSE;
    SysFreeString(*target);
    *target = copy;
    return TRUE;
}

void SysFreeString(BSTR text) {
    if (text)
        std::free(prefixOf(text));
}

UINT SysStringLen(BSTR text) {
    // The division drops an odd byte: 3 bytes count as 1 character.
    return SysStringByteLen(text) / sizeof(OLECHAR);
}

UINT SysStringByteLen(BSTR text) {
    if (!text)
        return 0;
    DWORD length;
    std::memcpy(&length, prefixOf(text), prefixSize);
    return length;
}

BSTR CopyBstr(BSTR text) {
    return text ? allocate(text, SysStringByteLen(text)) : nullptr;
}
