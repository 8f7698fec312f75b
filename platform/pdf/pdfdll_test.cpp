// The library's four functions as the editor calls them, with the real
// reader program and with readers that fail in every way a process can.

#include "platform/pdf/pdfdll.h"

#include "platform/pdf/pagetextframes.h"
#include "platform/pdf/testpdfs.h"
#include "platform/testing/tempdir.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <filesystem>
#include <fstream>

namespace {

// The four functions of one loaded copy of the library.
class Library {
public:
    // RTLD_NOW resolves the functions the library needs while loading, so a gap there shows as a
    // null handle. The pointers then stay null and complete() answers false; a test must check it
    // before it calls anything else.
    explicit Library(const std::string& path) : handle_(dlopen(path.c_str(), RTLD_NOW)) {
        if (!handle_)
            return;
        init = reinterpret_cast<InitPdfReadingFunction>(dlsym(handle_, "InitPdfReading"));
        end = reinterpret_cast<EndPdfReadingFunction>(dlsym(handle_, "EndPdfReading"));
        get = reinterpret_cast<GetPageTextFunction>(dlsym(handle_, "GetPageText"));
        free = reinterpret_cast<Free_GetPageTextFunction>(dlsym(handle_, "Free_GetPageText"));
    }
    // The function pointers lead into the library and must not be used once it is unloaded.
    ~Library() {
        if (handle_)
            dlclose(handle_);
    }
    // A copy would hold the same handle and close it a second time.
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    bool complete() const { return init && end && get && free; }
    // Takes its own copy of the PDF because init wants a pointer to writable bytes.
    int32_t read(std::string pdf) { return init(pdf.data(), int32_t(pdf.size())); }

    // The page's text as the library hands it out, given back at once;
    // nothing for a negative length.
    std::optional<std::string> page(int32_t index) {
        // Start values that a correct call never leaves behind, so an output the library forgot to
        // write is noticed.
        char* text = reinterpret_cast<char*>(1);
        int32_t length = 7;
        const int32_t result = get(index, &text, &length);
        EXPECT_EQ(result, length);
        if (length < 0) {
            EXPECT_EQ(text, nullptr);
            return std::nullopt;
        }
        if (length == 0) {
            EXPECT_EQ(text, nullptr);
            return std::string();
        }
        std::string taken(text, size_t(length));
        EXPECT_EQ(text[length], '\0') << "zero-terminated";
        EXPECT_EQ(taken.find('\0'), std::string::npos);
        // This is the library's release function held in the member, not the C library's free. The
        // text was copied into a string beforehand because the call deletes it.
        free(&text);
        EXPECT_EQ(text, nullptr);
        return taken;
    }

    InitPdfReadingFunction init = nullptr;
    EndPdfReadingFunction end = nullptr;
    GetPageTextFunction get = nullptr;
    Free_GetPageTextFunction free = nullptr;

private:
    void* handle_;
};

// The unnamed stream is closed at the end of the statement, so the file is complete and no longer
// open for writing when a caller goes on to run it.
void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(PdfLibrary, ExportsItsFourFunctionsByTheirPlainNames) {
    Library library(PDF_LIBRARY);
    EXPECT_TRUE(library.complete()) << dlerror();
}

TEST(PdfLibrary, HandsOutEachPageOnceRead) {
    Library library(PDF_LIBRARY);
    ASSERT_TRUE(library.complete());
    EXPECT_EQ(library.page(0), std::nullopt) << "outside a reading";

    // The page without text in the middle must keep its place, or the English page would move from
    // 2 to 1.
    ASSERT_EQ(library.read(PaintedPdf({"日本語の文章です。", "", "An English page."})), 3);
    EXPECT_EQ(library.page(0), "日本語の文章です。\n");
    EXPECT_EQ(library.page(1), "");
    EXPECT_EQ(library.page(2), "An English page.\n");
    EXPECT_EQ(library.page(3), std::nullopt);
    EXPECT_EQ(library.page(-1), std::nullopt);
    EXPECT_EQ(library.get(0, nullptr, nullptr), -1);

    // A new reading replaces the last.
    ASSERT_EQ(library.read(MinimalPdf({"Only page."})), 1);
    EXPECT_EQ(library.page(0), "Only page.\n");
    // The reading before had a page 1, so its absence shows that the old pages are gone.
    EXPECT_EQ(library.page(1), std::nullopt);

    // Ending twice and giving back null must both pass without harm.
    library.end();
    EXPECT_EQ(library.page(0), std::nullopt) << "after the reading";
    library.end();
    library.free(nullptr);
}

TEST(PdfLibrary, UnreadableFilesGiveNoPages) {
    Library library(PDF_LIBRARY);
    ASSERT_TRUE(library.complete());
    struct Case {
        const char* name;
        std::string pdf;
    };
    const std::string pdf = MinimalPdf({"Text."});
    // The empty file is turned away by its size before a reader starts; the others go through the
    // real reader program, which has to report the failure.
    const std::vector<Case> cases = {
        {"Empty", ""},
        {"Damaged", pdf.substr(0, pdf.size() / 2)},
        {"NeedsAPassword", EncryptedPdf(pdf, "user", "owner")},
        {"NoPages", MinimalPdf({})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(library.read(c.pdf), 0) << c.name;
        EXPECT_EQ(library.page(0), std::nullopt) << c.name;
        library.end();
    }
    // A valid pointer, so that in the last two calls only the size can be the reason for the
    // refusal.
    char byte = '%';
    EXPECT_EQ(library.init(nullptr, 10), 0);
    EXPECT_EQ(library.init(&byte, 0), 0);
    EXPECT_EQ(library.init(&byte, -1), 0);
}

// A copy of the library with a reader program of the test's own beside it.
struct ReaderCase {
    const char* name;
    // The reader's shell script; none: no reader at all.
    std::optional<std::string> script;
    // The one page read, or nothing when the reading fails.
    std::optional<std::string> page;
};

void PrintTo(const ReaderCase& c, std::ostream* out) {
    *out << c.name;
}

class Reader : public testing::TestWithParam<ReaderCase> {
protected:
    // The library looks at the variable on every reading, so it can be set after loading. Half a
    // second keeps a reader that never ends from holding the test for the default minute.
    void SetUp() override { setenv("QN_PDF_TIME_LIMIT", "0.5", 1); }
    // Left in place, the short limit would also apply to tests that run the real reader later in
    // this process.
    void TearDown() override { unsetenv("QN_PDF_TIME_LIMIT"); }
};

TEST_P(Reader, OnlyAWholeAnswerOfAReaderThatEndsWellIsRead) {
    TempDir folder("suite-pdfdll");
    // The library looks for its reader in the folder it was loaded from, so a copy in a fresh
    // folder finds the script written here, or nothing.
    std::filesystem::copy_file(PDF_LIBRARY, folder / "pdfdll.so");
    if (GetParam().script) {
        writeFile(folder / "pdfdll-reader", "#!/bin/sh\n" + *GetParam().script + "\n");
        // The owner's execute permission is needed for the script to be started as a program.
        std::filesystem::permissions(folder / "pdfdll-reader", std::filesystem::perms::owner_all);
    }
    Library library((folder / "pdfdll.so").string());
    ASSERT_TRUE(library.complete());
    EXPECT_EQ(library.read(MinimalPdf({"Text."})), GetParam().page ? 1 : 0);
    EXPECT_EQ(library.page(0), GetParam().page);
    library.end();
}

// Makes a shell command that prints a valid answer holding one page. Every byte is written as an
// octal escape, since zero bytes, quotes and percent signs would not survive in the script as they
// are.
std::string answerOf(const std::string& page) {
    std::string answer = EncodePageTexts({page});
    std::string escaped;
    for (unsigned char c : answer) {
        char octal[8];
        // Always three digits, so a digit that follows cannot be read as part of the escape: byte
        // 1 becomes \001. The unsigned loop variable keeps high bytes from turning negative.
        std::snprintf(octal, sizeof octal, "\\%03o", c);
        escaped += octal;
    }
    return "printf '" + escaped + "'";
}

// The answer for "Fake.\n" has 8 + 4 + 4 + 6 = 22 bytes, so "head -c 20" cuts into the text. "cat"
// sends back the PDF, which lacks the magic. "exec" puts sleep or yes in the shell's own process,
// so the library's kill reaches it. The redirection to /dev/null closes the pipe, so that case
// tests the wait for the exit and not the wait for the answer.
INSTANTIATE_TEST_SUITE_P(
    Readers, Reader,
    testing::ValuesIn(std::vector<ReaderCase>{
        {"AnswersWell", answerOf("Fake.\n"), "Fake.\n"},
        {"Missing", std::nullopt, std::nullopt},
        {"Crashes", "kill -SEGV $$", std::nullopt},
        {"CrashesAfterAnswering", answerOf("Fake.\n") + "; kill -SEGV $$", std::nullopt},
        {"FailsAfterAnswering", answerOf("Fake.\n") + "; exit 1", std::nullopt},
        {"AnswersGarbage", "cat", std::nullopt},
        {"AnswersTooLittle", answerOf("Fake.\n") + " | head -c 20", std::nullopt},
        {"NeverAnswers", "exec sleep 60", std::nullopt},
        {"KeepsRunningAfterAnswering", answerOf("Fake.\n") + "; exec sleep 60 >/dev/null",
         std::nullopt},
        {"AnswersWithoutEnd", "exec yes", std::nullopt},
    }),
    [](const auto& info) { return info.param.name; });

} // namespace
