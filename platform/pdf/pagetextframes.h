#pragma once
// What the reader program sends back to the library: "QNPDFTXT", the page
// count, then each page's length and bytes, the numbers 32-bit
// little-endian. The library checks every number against what is left and
// takes only texts in the library's form (no zero byte), at most
// kPageTextLimit bytes in all.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The most text one PDF may give, all pages together.
constexpr size_t kPageTextLimit = size_t(256) << 20;

std::string EncodePageTexts(const std::vector<std::string>& pages);

// The pages, or nothing when the bytes are not exactly one whole answer.
std::optional<std::vector<std::string>> DecodePageTexts(std::string_view bytes);
