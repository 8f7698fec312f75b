// The PDF text library. Its reading runs in the reader program beside it
// ("pdfdll-reader"), so that a PDF on which poppler crashes, spins or runs
// away with memory costs the caller only a failed reading; the reader gets
// QN_PDF_TIME_LIMIT seconds (60 when unset) before it is killed.

#include "platform/pdf/pdfdll.h"

#include "platform/pdf/readerprocess.h"

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr std::chrono::milliseconds kDefaultTimeLimit{60000};

struct Reading {
    std::mutex mutex;
    std::vector<std::string> pages;
};

Reading& reading() {
    static Reading instance;
    return instance;
}

std::string readerProgram() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&InitPdfReading), &info) || !info.dli_fname)
        return {};
    std::string path = info.dli_fname;
    const size_t slash = path.rfind('/');
    return (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) +
           "pdfdll-reader";
}

std::chrono::milliseconds timeLimit() {
    const char* setting = std::getenv("QN_PDF_TIME_LIMIT");
    if (!setting || !*setting)
        return kDefaultTimeLimit;
    char* end = nullptr;
    const double seconds = std::strtod(setting, &end);
    if (*end || !(seconds > 0) || seconds > 86400)
        return kDefaultTimeLimit;
    return std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
}

} // namespace

extern "C" {

int32_t InitPdfReading(void* bytes, int32_t size) {
    Reading& r = reading();
    std::lock_guard lock(r.mutex);
    r.pages.clear();
    if (!bytes || size <= 0)
        return 0;
    try {
        auto pages = ReadInReaderProcess(
            readerProgram(), std::string_view(static_cast<const char*>(bytes), size_t(size)),
            timeLimit());
        if (!pages)
            return 0;
        r.pages = std::move(*pages);
    } catch (const std::bad_alloc&) {
        r.pages.clear();
        return 0;
    }
    // The answer's size bounds the count far below 2^31.
    return int32_t(r.pages.size());
}

int32_t GetPageText(int32_t page, char** text, int32_t* length) {
    if (text)
        *text = nullptr;
    if (length)
        *length = -1;
    if (!text || !length)
        return -1;
    Reading& r = reading();
    std::lock_guard lock(r.mutex);
    if (page < 0 || size_t(page) >= r.pages.size())
        return -1;
    const std::string& pageText = r.pages[size_t(page)];
    if (pageText.empty()) {
        *length = 0;
        return 0;
    }
    char* copy = new (std::nothrow) char[pageText.size() + 1];
    if (!copy)
        return -1;
    std::memcpy(copy, pageText.data(), pageText.size());
    copy[pageText.size()] = '\0';
    *text = copy;
    *length = int32_t(pageText.size());
    return *length;
}

void Free_GetPageText(char** text) {
    if (!text)
        return;
    delete[] * text;
    *text = nullptr;
}

void EndPdfReading() {
    Reading& r = reading();
    std::lock_guard lock(r.mutex);
    std::vector<std::string>().swap(r.pages);
}
}
