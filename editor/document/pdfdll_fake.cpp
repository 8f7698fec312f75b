// A PDF text library of the tests' own whose pages break the library's
// rules in the ways the binding must survive. Built a second time without
// Free_GetPageText, as a library lacking one of its functions.

#include "platform/pdf/pdfdll.h"

#include <cstring>
#include <map>
#include <sys/mman.h>
#include <unistd.h>

namespace {

enum class Kind { Copied, Guarded, Empty };

// The texts handed out and not yet given back.
std::map<char*, Kind>& outstanding() {
    static std::map<char*, Kind> texts;
    return texts;
}

int endCalls = 0;

char* copied(const char* bytes, size_t size) {
    char* text = new char[size];
    std::memcpy(text, bytes, size);
    outstanding()[text] = Kind::Copied;
    return text;
}

// Bytes that end where an unreadable memory page begins: reading one byte
// past them crashes.
char* guarded(const char* bytes, size_t size) {
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    auto* area = static_cast<char*>(
        mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    mprotect(area + page, page, PROT_NONE);
    char* text = area + page - size;
    std::memcpy(text, bytes, size);
    outstanding()[text] = Kind::Guarded;
    return text;
}

[[maybe_unused]] void release(char* text) {
    auto found = outstanding().find(text);
    if (found == outstanding().end())
        return;
    if (found->second == Kind::Guarded) {
        const size_t page = size_t(sysconf(_SC_PAGESIZE));
        munmap(reinterpret_cast<char*>(reinterpret_cast<uintptr_t>(text) & ~(page - 1)), 2 * page);
    } else {
        delete[] text;
    }
    outstanding().erase(found);
}

constexpr int32_t kPages = 9;

} // namespace

extern "C" {

PDFDLL_API int32_t InitPdfReading(void*, int32_t size) {
    return size > 0 ? kPages : 0;
}

PDFDLL_API int32_t GetPageText(int32_t page, char** text, int32_t* length) {
    switch (page) {
    case 0: // as the library's rules say
        *text = copied("Page one.\n", 11);
        *length = 10;
        break;
    case 1: // a length shorter than the text
        *text = copied("abcdef", 7);
        *length = 3;
        break;
    case 2: // a zero byte within the length
        *text = copied("ab\0cd", 6);
        *length = 5;
        break;
    case 3: // no terminator at all
        *text = guarded("xyz", 3);
        *length = 3;
        break;
    case 4: // no text
        *text = nullptr;
        *length = 0;
        break;
    case 5: // no text, but something to give back
        *text = copied("", 1);
        *length = 0;
        break;
    case 6: // failed
        *text = nullptr;
        *length = -1;
        break;
    case 7: // failed, with something to give back
        *text = copied("broken", 7);
        *length = -1;
        break;
    default: // a length without a text
        *text = nullptr;
        *length = 5;
        break;
    }
    return *length;
}

#ifndef WITHOUT_FREE
PDFDLL_API void Free_GetPageText(char** text) {
    release(*text);
    *text = nullptr;
}
#endif

PDFDLL_API void EndPdfReading() {
    ++endCalls;
}

// What the tests ask of the fake.
PDFDLL_API int32_t FakeTextsOutstanding() {
    return int32_t(outstanding().size());
}
PDFDLL_API int32_t FakeEndCalls() {
    return endCalls;
}
}
