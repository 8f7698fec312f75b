#pragma once
// The PDF text library's four entry points, exported under these plain names
// (no C++ decoration) for the editor to bind at run time. One reading at a
// time: InitPdfReading reads a whole PDF held in memory, GetPageText hands
// out each page's text, Free_GetPageText gives a text back, EndPdfReading
// ends the reading. A page's text is UTF-8 (pagetextform.h).

#include <cstdint>

#define PDFDLL_API __attribute__((visibility("default")))

extern "C" {

// The number of pages of the PDF in `bytes`; 0 when it cannot be read
// (damaged, needing a password, without pages, or too slow to read).
PDFDLL_API int32_t InitPdfReading(void* bytes, int32_t size);

// The text of page `page` (from 0) in `*text`, zero-terminated and holding
// no other zero byte, with its length without the terminator in `*length`:
// 0 and a null text for a page without text, -1 for a page that is not
// there or a call outside a reading. Answers `*length`.
PDFDLL_API int32_t GetPageText(int32_t page, char** text, int32_t* length);

// Releases a text from GetPageText and nulls the pointer; null is ignored.
PDFDLL_API void Free_GetPageText(char** text);

// Ends the reading and releases what it kept; harmless without one.
PDFDLL_API void EndPdfReading();
}

using InitPdfReadingFunction = int32_t (*)(void* bytes, int32_t size);
using EndPdfReadingFunction = void (*)();
using GetPageTextFunction = int32_t (*)(int32_t page, char** text, int32_t* length);
using Free_GetPageTextFunction = void (*)(char** text);
