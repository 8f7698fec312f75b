/*
 * Builds small PDFs, some damaged or encrypted, and compares what ReadPdfPageTexts makes of them
 * with the expected pages. The table separates three outcomes: pages with text, pages that are
 * there but empty, and no result at all.
 */
#include "platform/pdf/pdfpagetexts.h"

#include "platform/pdf/testpdfs.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Pages = std::vector<std::string>;

struct ReadingCase {
    const char* name;
    // A function, so that each PDF is built when its test runs and not while the table is set up.
    std::function<std::string()> pdf;
    std::optional<Pages> pages;
};

void PrintTo(const ReadingCase& c, std::ostream* out) {
    *out << c.name;
}

std::string cut(const std::string& pdf, size_t length) {
    return pdf.substr(0, length);
}

// The replacement has the same length, so every byte after it keeps its offset. The PDF must
// contain "xref": otherwise find gives npos and replace throws.
std::string withBrokenCrossReferences(std::string pdf) {
    pdf.replace(pdf.find("xref"), 4, "xxxx");
    return pdf;
}

const std::vector<ReadingCase>& readingCases() {
    static const std::vector<ReadingCase> cases = {
        {"EnglishLinesAndPages",
         [] {
             // Parentheses delimit strings inside a PDF, so the second page shows that they come
             // through as text.
             return MinimalPdf({"The first sentence.\nA second line.", "Page (two)."});
         },
         Pages{"The first sentence.\nA second line.\n", "Page (two).\n"}},
        {"PageWithoutTextAmongOthers",
         [] {
             return MinimalPdf({"One.", "", "Three."});
         },
         Pages{"One.\n", "", "Three.\n"}},
        {"NoTextOnAnyPage",
         [] {
             // A PDF without text is still a successful reading: two empty pages, not nothing.
             return MinimalPdf({"", ""});
         },
         Pages{"", ""}},
        {"JapaneseAndEnglishInAnEmbeddedFont",
         [] {
             return PaintedPdf({"日本語の文章です。", "An English page."});
         },
         Pages{"日本語の文章です。\n", "An English page.\n"}},
        {"EncryptedWithoutUserPassword",
         [] { return EncryptedPdf(MinimalPdf({"Open to all."}), "", "owner"); },
         Pages{"Open to all.\n"}},
        {"EncryptedWithUserPassword",
         [] { return EncryptedPdf(MinimalPdf({"Secret."}), "user", "owner"); }, std::nullopt},
        {"EmptyFile", [] { return std::string(); }, std::nullopt},
        {"NoPages", [] { return MinimalPdf({}); }, std::nullopt},
        {"NotAPdf", [] { return std::string("This is a plain text file.\n"); }, std::nullopt},
        {"HeaderOnly", [] { return cut(MinimalPdf({"Text."}), 15); }, std::nullopt},
        {"CutInHalf",
         [] {
             // The cut takes away the end of the file, where a PDF keeps the pointer to its
             // cross-references.
             const std::string pdf = MinimalPdf({"One.", "Two."});
             return cut(pdf, pdf.size() / 2);
         },
         std::nullopt},
        {"EmbeddedFontCutShortOfItsEnd",
         [] {
             // Only the last 100 bytes go, yet the whole reading must fail rather than give a
             // partial text.
             const std::string pdf = PaintedPdf({"日本語です。"});
             return cut(pdf, pdf.size() - 100);
         },
         std::nullopt},
        {"BrokenCrossReferencesAreRepaired",
         [] {
             // Unlike the cut files, this one still has all its objects, and poppler finds them
             // again without the table.
             return withBrokenCrossReferences(MinimalPdf({"One.", "Two."}));
         },
         Pages{"One.\n", "Two.\n"}},
    };
    return cases;
}

class PdfReading : public testing::TestWithParam<ReadingCase> {};

TEST_P(PdfReading, GivesEachPageOrNothing) {
    const std::string pdf = GetParam().pdf();
    EXPECT_EQ(ReadPdfPageTexts(pdf), GetParam().pages);
}

INSTANTIATE_TEST_SUITE_P(Pdfs, PdfReading, testing::ValuesIn(readingCases()),
                         [](const auto& info) { return info.param.name; });

} // namespace
