/*
 * Converts whole buffers through one iconv descriptor, opened in the constructor and closed in the
 * destructor. One method does the work, growing its output as needed and ending with a flush; the
 * others wrap it for particular encodings and string types.
 */
#include "platform/testing/iconvconverter.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

IconvConverter::IconvConverter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    // iconv_open reports failure as -1, not null. Throwing here also means that the destructor
    // never runs on the bad descriptor.
    if (cd_ == iconv_t(-1))
        throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
}

IconvConverter::~IconvConverter() {
    iconv_close(cd_);
}

std::string IconvConverter::convert(const void* bytes, size_t length) {
    // Back to the initial state: an earlier conversion that threw may have left the descriptor
    // inside a shift sequence.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    std::string out(length * 2 + 16, '\0');
    auto* in = static_cast<char*>(const_cast<void*>(bytes));
    size_t inLeft = length;
    size_t produced = 0;
    bool flushing = false;
    while (true) {
        char* outPtr = out.data() + produced;
        size_t outLeft = out.size() - produced;
        size_t r = flushing ? iconv(cd_, nullptr, nullptr, &outPtr, &outLeft)
                            : iconv(cd_, &in, &inLeft, &outPtr, &outLeft);
        // Taken before the errors are looked at, because iconv may have written part of the output
        // before it ran out of room. `in` and `inLeft` have moved on too, so the next turn carries
        // on from there. For 10 bytes of input the buffer starts at 36 and doubles to 72.
        produced = out.size() - outLeft;
        if (r == size_t(-1) && errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        if (r == size_t(-1))
            throw std::runtime_error(std::string("iconv: ") + std::strerror(errno));
        if (flushing)
            break;
        flushing = true; // the shift back to the initial state, for the stateful encodings
    }
    out.resize(produced);
    return out;
}

std::u16string IconvConverter::toUtf16(const std::string& bytes) {
    std::string raw = convert(bytes);
    // The bytes are copied unchanged, so the converter must have been opened to UTF-16 in the
    // machine's own byte order.
    std::u16string out(raw.size() / 2, u'\0');
    std::memcpy(out.data(), raw.data(), out.size() * 2);
    return out;
}

std::u16string IconvToUtf16(const char* from, const std::string& bytes) {
    return IconvConverter("UTF-16LE", from).toUtf16(bytes);
}

std::string IconvFromUtf8(const char* to, const std::string& utf8) {
    return IconvConverter(to, "UTF-8").convert(utf8);
}
