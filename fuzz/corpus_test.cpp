// Replays one fuzz driver's corpus (the seeds and every input that once
// failed) with the normal build. Compiled once for every driver: the program
// <driver>_corpus_test reads FUZZ_CORPUS_ROOT/<driver>.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::filesystem::path corpusFolder() {
    const std::string suffix = "_corpus_test";
    std::string program = std::filesystem::read_symlink("/proc/self/exe").filename().string();
    if (program.size() > suffix.size() &&
        program.compare(program.size() - suffix.size(), suffix.size(), suffix) == 0)
        program.resize(program.size() - suffix.size());
    return std::filesystem::path(FUZZ_CORPUS_ROOT) / program;
}

} // namespace

TEST(FuzzCorpus, DriverTakesEveryInput) {
    size_t inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpusFolder())) {
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        EXPECT_EQ(LLVMFuzzerTestOneInput(bytes.data(), bytes.size()), 0);
        ++inputs;
    }
    EXPECT_GT(inputs, 0u);
}
