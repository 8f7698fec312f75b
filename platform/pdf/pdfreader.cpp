// The reader program of the PDF text library: reads a PDF on its standard
// input and writes the texts of its pages to its standard output
// (pagetextframes.h), or exits with 2 when the PDF cannot be read. The
// library bounds its running time; it bounds its own memory, and ends with
// the library's process, or after ten minutes of processor time should it
// outlive it all the same.

#include "platform/pdf/pagetextframes.h"
#include "platform/pdf/pdfpagetexts.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <string>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr rlim_t kCpuSeconds = 600;

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define READER_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define READER_SANITIZED 1
#endif
#ifndef READER_SANITIZED
constexpr rlim_t kMemoryBase = rlim_t(3) << 30;
#endif

void limit(int resource, rlim_t value) {
    rlimit bound{value, value};
    setrlimit(resource, &bound);
}

bool readAll(int fd, std::string& bytes) {
    char buffer[1 << 16];
    for (;;) {
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got == 0)
            return true;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (bytes.size() + size_t(got) > size_t(INT_MAX))
            return false;
        bytes.append(buffer, size_t(got));
    }
}

bool writeAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        done += size_t(put);
    }
    return true;
}

} // namespace

int main() {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    limit(RLIMIT_CPU, kCpuSeconds);
    std::string pdf;
    if (!readAll(STDIN_FILENO, pdf))
        return 2;
#ifndef READER_SANITIZED
    // Room for poppler's work beside the file; the sanitizers' shadow memory
    // would not fit.
    limit(RLIMIT_AS, kMemoryBase + 2 * rlim_t(pdf.size()));
#endif
    std::optional<std::vector<std::string>> pages = ReadPdfPageTexts(pdf);
    if (!pages)
        return 2;
    return writeAll(STDOUT_FILENO, EncodePageTexts(*pages)) ? 0 : 3;
}
