/*
 * Runs PdfReading against two libraries, chosen through an environment variable while an importer
 * loads. The fake one serves a fixed result for each page and counts the texts not yet given back
 * and the end calls, which fakeCount reads out of the loaded library. The real one reads PDFs
 * built in memory; allPages collects their text, which is then decoded and compared. An importer
 * has to be alive whenever the counters are asked, as the fake library must already be loaded
 * then.
 */
#include "editor/document/pdfreading.h"

#include "framework/japanesedecoding.h"
#include "platform/pdf/testpdfs.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <functional>
#include <stdexcept>

namespace {

// An importer loaded from one library file.
std::unique_ptr<CPDFImporter> importerOf(const char* library) {
    // Set only while the importer is made and loaded, so that one test's library does not carry
    // over into the next importer.
    setenv("QN_PDF_LIBRARY", library, 1);
    auto importer = std::make_unique<CPDFImporter>();
    EXPECT_TRUE(importer->Load()) << library;
    unsetenv("QN_PDF_LIBRARY");
    return importer;
}

// Counters of the fake library.
int32_t fakeCount(const char* counter) {
    // RTLD_NOLOAD gives a handle only to a library that is already loaded, so the counters read
    // are those the importer's calls have changed and not those of a fresh copy. The dlclose below
    // gives back just the reference taken here.
    void* library = dlopen(PDF_FAKE_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(library, nullptr);
    auto function = reinterpret_cast<int32_t (*)()>(dlsym(library, counter));
    // A counter that cannot be found reads as -1, which fails a comparison with 0 instead of
    // calling through a null pointer.
    const int32_t value = function ? function() : -1;
    dlclose(library);
    return value;
}

const char kSomePdf[] = "%PDF-";

// One page of the fake library with the answer ReadPageText must give. An unset text means that
// the callback must not be called at all.
struct PageCase {
    const char* name;
    int32_t page;
    int32_t length;
    std::optional<std::string> text;
};

// GoogleTest finds this by argument lookup and shows the case's name in a failure instead of the
// bytes of the struct.
void PrintTo(const PageCase& c, std::ostream* out) {
    *out << c.name;
}

class PageTexts : public testing::TestWithParam<PageCase> {};

TEST_P(PageTexts, AreTakenWithinTheirLengthAndAlwaysGivenBack) {
    auto importer = importerOf(PDF_FAKE_LIBRARY);
    PdfReading reading(*importer, kSomePdf, sizeof kSomePdf);
    ASSERT_GT(reading.Pages(), GetParam().page);
    // Starts unset, so that a callback that was never called differs from one called with an empty
    // text.
    std::optional<std::string> taken;
    EXPECT_EQ(reading.ReadPageText(GetParam().page,
                                   [&](std::string_view text) { taken = std::string(text); }),
              GetParam().length);
    EXPECT_EQ(taken, GetParam().text);
    EXPECT_EQ(fakeCount("FakeTextsOutstanding"), 0);
}

INSTANTIATE_TEST_SUITE_P(Pages, PageTexts,
                         testing::ValuesIn(std::vector<PageCase>{
                             {"AsTheRulesSay", 0, 10, "Page one.\n"},
                             {"LengthShorterThanTheText", 1, 3, "abc"},
                             {"ZeroByteWithinTheLength", 2, 2, "ab"},
                             {"NoTerminator", 3, 3, "xyz"},
                             {"NoText", 4, 0, std::nullopt},
                             {"NoTextButSomethingToGiveBack", 5, 0, std::nullopt},
                             {"Failed", 6, -1, std::nullopt},
                             {"FailedWithSomethingToGiveBack", 7, -1, std::nullopt},
                             {"LengthWithoutAText", 8, -1, std::nullopt},
                         }),
                         [](const auto& info) { return info.param.name; });

TEST(PdfReading, GivesTheTextBackWhenTakingItThrows) {
    auto importer = importerOf(PDF_FAKE_LIBRARY);
    PdfReading reading(*importer, kSomePdf, sizeof kSomePdf);
    EXPECT_THROW(reading.ReadPageText(0, [](std::string_view) { throw std::length_error("full"); }),
                 std::length_error);
    EXPECT_EQ(fakeCount("FakeTextsOutstanding"), 0);
}

TEST(PdfReading, EndsEveryReadingAlsoWhenNothingCouldBeRead) {
    auto importer = importerOf(PDF_FAKE_LIBRARY);
    // The differences count, not the totals: the library's counter may already stand above 0 from
    // tests run before in the same process.
    const int32_t ended = fakeCount("FakeEndCalls");
    {
        PdfReading unreadable(*importer, kSomePdf, 0);
        EXPECT_LE(unreadable.Pages(), 0);
    }
    EXPECT_EQ(fakeCount("FakeEndCalls"), ended + 1);
    {
        // Its size would not fit the library's: never handed over cut short.
        PdfReading tooLarge(*importer, kSomePdf, (size_t(1) << 32) + sizeof kSomePdf);
        // Cut to 32 bits, 4294967296 + 6 would be 6, the array's true size, and the reading would
        // find pages.
        EXPECT_LE(tooLarge.Pages(), 0);
    }
    // The end call is made here although the constructor never reached InitPdfReading.
    EXPECT_EQ(fakeCount("FakeEndCalls"), ended + 2);
    {
        PdfReading readable(*importer, kSomePdf, sizeof kSomePdf);
        EXPECT_GT(readable.Pages(), 0);
    }
    EXPECT_EQ(fakeCount("FakeEndCalls"), ended + 3);
}

// The texts of all pages one after the other, as the editor's import
// collects them; nothing when the file or a page cannot be read.
std::optional<std::string> allPages(const CPDFImporter& importer, const std::string& pdf) {
    PdfReading reading(importer, pdf.data(), pdf.size());
    if (reading.Pages() <= 0)
        return std::nullopt;
    // Pages without text leave this empty but still an answer, unlike the nullopt of a failure.
    std::string text;
    for (int32_t page = 0; page < reading.Pages(); ++page) {
        if (reading.ReadPageText(page, [&](std::string_view t) { text += t; }) < 0)
            return std::nullopt;
    }
    return text;
}

// The PDF is given as a function, so that it is built when its test runs and not when the cases
// are registered.
struct DecodingCase {
    const char* name;
    std::function<std::string()> pdf;
    const char* language;
    std::u16string text;
};

void PrintTo(const DecodingCase& c, std::ostream* out) {
    *out << c.name;
}

class PdfTextDecoding : public testing::TestWithParam<DecodingCase> {};

// The library's UTF-8 reads right whichever language the user gives the file.
TEST_P(PdfTextDecoding, ReadsEveryPageWhateverTheFileLanguage) {
    auto importer = importerOf(PDF_LIBRARY);
    std::optional<std::string> text = allPages(*importer, GetParam().pdf());
    ASSERT_TRUE(text);
    const UINT codePage = DetectCodePage(text->data(), text->size(), GetParam().language);
    EXPECT_EQ(DecodeToWide(text->data(), text->size(), codePage), GetParam().text);
}

// The empty page in the middle leaves no trace: the expected text has a single line break between
// the two sentences.
std::string japaneseAndEnglish() {
    return PaintedPdf({"日本語の文章です。", "", "An English page."});
}

INSTANTIATE_TEST_SUITE_P(
    Languages, PdfTextDecoding,
    testing::ValuesIn(std::vector<DecodingCase>{
        {"Japanese", japaneseAndEnglish, "Japanese", u"日本語の文章です。\nAn English page.\n"},
        {"Chinese", japaneseAndEnglish, "Chinese", u"日本語の文章です。\nAn English page.\n"},
        {"NoneChosen", japaneseAndEnglish, "", u"日本語の文章です。\nAn English page.\n"},
        {"SimplifiedChineseReadAsJapanese", [] { return PaintedPdf({"这是中文句子。"}); },
         "Japanese", u"这是中文句子。\n"},
        {"SimplifiedChineseReadAsChinese", [] { return PaintedPdf({"这是中文句子。"}); }, "Chinese",
         u"这是中文句子。\n"},
        {"EnglishOnly",
         [] {
             return MinimalPdf({"Plain English.", "Second page."});
         },
         "Japanese", u"Plain English.\nSecond page.\n"},
    }),
    [](const auto& info) { return info.param.name; });

TEST(PdfReading, UnreadablePdfsTakeTheFailurePaths) {
    auto importer = importerOf(PDF_LIBRARY);
    const std::string pdf = MinimalPdf({"Some text."});
    struct Case {
        const char* name;
        std::string pdf;
    };
    // Each entry must end as nullopt: half of a valid file, a file that needs a password, no bytes
    // at all, and a well-formed file with a page count of 0.
    const std::vector<Case> unreadable = {
        {"Damaged", pdf.substr(0, pdf.size() / 2)},
        {"Encrypted", EncryptedPdf(pdf, "user", "owner")},
        {"EmptyFile", ""},
        {"NoPages", MinimalPdf({})},
    };
    for (const Case& c : unreadable)
        EXPECT_EQ(allPages(*importer, c.pdf), std::nullopt) << c.name;
    // Pages without any text read, but give nothing to open.
    EXPECT_EQ(allPages(*importer, MinimalPdf({"", ""})), "");
}

} // namespace
