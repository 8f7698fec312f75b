#pragma once
// Thrown when text needs a code page that cannot be converted here.

#include <cstdint>

class CodePageNotInstalledException {
public:
    explicit CodePageNotInstalledException(int32_t codePage) : codePage_(codePage) {}
    int32_t CodePage() const { return codePage_; }

private:
    int32_t codePage_;
};
