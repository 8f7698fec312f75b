#pragma once
// The text of every page of a PDF held in memory, read with poppler, in the
// library's form (pagetextform.h). This runs inside the reader program, so
// that a PDF which makes poppler crash or spin harms only that process.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Nothing when poppler cannot open the PDF, it needs a password, it has no
// pages, or its text exceeds kPageTextLimit.
std::optional<std::vector<std::string>> ReadPdfPageTexts(std::string_view pdf);
