#pragma once
// A plain iconv conversion, for tests that need an independent expected value
// and benchmarks that compare against iconv alone.

#include <iconv.h>
#include <string>

class IconvConverter {
public:
    IconvConverter(const char* to, const char* from);
    ~IconvConverter();
    IconvConverter(const IconvConverter&) = delete;
    IconvConverter& operator=(const IconvConverter&) = delete;

    // The converted bytes; throws std::runtime_error on input iconv refuses.
    std::string convert(const void* bytes, size_t length);
    std::string convert(const std::string& bytes) { return convert(bytes.data(), bytes.size()); }
    std::u16string toUtf16(const std::string& bytes);

private:
    iconv_t cd_;
};

// Shorthands that open a converter for one conversion.
std::u16string IconvToUtf16(const char* from, const std::string& bytes);
std::string IconvFromUtf8(const char* to, const std::string& utf8);
