// Fuzzes the streaming converter of Japanese text to Shift-JIS. The first
// byte says how many of the next bytes give the sizes of the pieces the rest
// is written in, and how much each read takes; however split, the output
// must be the one the whole input gives.

#include "framework/charsetmapper2sjis.h"
#include "fuzz/fuzzcheck.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace {

std::string readAll(CharsetMapper2SJIS& mapper, size_t readSize) {
    std::string out;
    std::string buffer(readSize, '\0');
    while (size_t n = mapper.Read(buffer.data(), buffer.size()))
        out.append(buffer.data(), n);
    return out;
}

std::string mapWhole(std::string_view input) {
    CharsetMapper2SJIS mapper;
    mapper.Write(input.data(), input.size());
    mapper.EndOfInput();
    std::string out = readAll(mapper, input.size() * 2 + 1);
    FuzzCheck(mapper.IsFinished(), "all is read after the end");
    return out;
}

// A piece of size 0 is an empty write, then one of a byte.
std::string mapInPieces(std::string_view input, std::string_view sizes, size_t readSize) {
    CharsetMapper2SJIS mapper;
    std::string out;
    size_t piece = 0;
    for (size_t at = 0; at < input.size(); ++piece) {
        size_t size = static_cast<unsigned char>(sizes[piece % sizes.size()]);
        if (size == 0) {
            mapper.Write(input.data() + at, 0);
            size = 1;
        }
        size = std::min(size, input.size() - at);
        mapper.Write(input.data() + at, size);
        at += size;
        out += readAll(mapper, readSize);
    }
    mapper.EndOfInput();
    out += readAll(mapper, readSize);
    FuzzCheck(mapper.IsFinished(), "all is read after the end");
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const size_t sizeBytes = 1 + (data[0] & 7u);
    const size_t readSize = 1 + (data[0] >> 3);
    if (size < 1 + sizeBytes)
        return 0;
    const std::string_view sizes = bytes.substr(1, sizeBytes);
    const std::string_view input = bytes.substr(1 + sizeBytes);

    const std::string whole = mapWhole(input);
    FuzzCheck(whole.size() <= 2 * input.size(), "at most two bytes of Shift-JIS a byte");
    FuzzCheck(mapInPieces(input, sizes, readSize) == whole, "split input maps as the whole");
    return 0;
}
