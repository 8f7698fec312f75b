// Saving and reading back a workspace-sized compound file (a 10 MB stream
// and ten small ones), beside the same bytes saved and read as one plain
// file. Both saves write a new file, flush it and rename it into place.

#include "platform/storage/stream.h"
#include "platform/storage/teststorage.h"
#include "platform/storage/testtrees.h"
#include "platform/testing/tempdir.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

namespace {

struct Workspace {
    std::vector<std::pair<std::u16string, std::vector<BYTE>>> streams;
    size_t bytes = 0;
};

const Workspace& WorkspaceStreams() {
    static const Workspace workspace = [] {
        Workspace w;
        w.streams.emplace_back(u"SrcText", PatternBytes(10 << 20, 0));
        for (int i = 1; i <= 10; ++i)
            w.streams.emplace_back(u"Small" + std::u16string(1, char16_t(u'A' + i)),
                                   PatternBytes(size_t(i) * 300, i));
        for (const auto& [name, bytes] : w.streams)
            w.bytes += bytes.size();
        return w;
    }();
    return workspace;
}

void SaveCompound(const std::filesystem::path& path) {
    std::shared_ptr<Storage> root;
    if (FAILED(StgCreateDocfile(path, kCreateRootMode, &root)))
        std::abort();
    for (const auto& [name, bytes] : WorkspaceStreams().streams) {
        if (FAILED(WriteWholeStream(*root, name, bytes)))
            std::abort();
    }
    if (FAILED(root->Commit(STGC_ONLYIFCURRENT)))
        std::abort();
}

void SavePlain(const std::filesystem::path& path) {
    std::filesystem::path temp = path.string() + ".new";
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    for (const auto& [name, bytes] : WorkspaceStreams().streams) {
        if (write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()))
            std::abort();
    }
    fsync(fd);
    close(fd);
    std::rename(temp.c_str(), path.c_str());
}

template <void (*Save)(const std::filesystem::path&)> void BM_Save(benchmark::State& state) {
    TempDir dir;
    for (auto _ : state)
        Save(dir / "workspace");
    state.SetBytesProcessed(int64_t(state.iterations() * WorkspaceStreams().bytes));
}
BENCHMARK(BM_Save<SaveCompound>)->Name("BM_SaveCompoundFile")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save<SavePlain>)->Name("BM_SavePlainFile")->Unit(benchmark::kMillisecond);

void BM_ReadCompoundFile(benchmark::State& state) {
    TempDir dir;
    SaveCompound(dir / "workspace.twk");
    for (auto _ : state) {
        std::shared_ptr<Storage> root;
        if (FAILED(StgOpenStorage(dir / "workspace.twk", kReadRootMode, &root)))
            std::abort();
        for (const auto& [name, expected] : WorkspaceStreams().streams) {
            std::vector<BYTE> bytes;
            if (FAILED(ReadWholeStream(*root, name, &bytes)))
                std::abort();
            benchmark::DoNotOptimize(bytes.data());
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations() * WorkspaceStreams().bytes));
}
BENCHMARK(BM_ReadCompoundFile)->Unit(benchmark::kMillisecond);

void BM_ReadPlainFile(benchmark::State& state) {
    TempDir dir;
    SavePlain(dir / "workspace.bin");
    for (auto _ : state) {
        std::ifstream in(dir / "workspace.bin", std::ios::binary);
        std::vector<char> bytes(std::filesystem::file_size(dir / "workspace.bin"));
        in.read(bytes.data(), std::streamsize(bytes.size()));
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations() * WorkspaceStreams().bytes));
}
BENCHMARK(BM_ReadPlainFile)->Unit(benchmark::kMillisecond);

} // namespace
