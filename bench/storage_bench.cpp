// Saving and reading back a workspace-sized compound file (a large stream,
// 10 or 20 MB, and ten small ones), beside the same bytes saved and read as
// one plain file, the two taking turns in every iteration ("speed_vs_plain"
// is the plain file's time over the compound file's). Both saves write a new
// file, flush it, rename it into place and flush the folder; both reads fill
// one buffer per stream.
//
// BM_MemoryPerData reports each side's peak memory while saving and while
// reading, over the data's size: the caller's own bytes (what it saves, the
// buffers it reads into) count once, so the plain file shows what the
// caller alone needs.

#include "bench/pairedbenchmark.h"
#include "platform/storage/stream.h"
#include "platform/storage/teststorage.h"
#include "platform/storage/testtrees.h"
#include "platform/testing/tempdir.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <string>

namespace {

using Streams = std::vector<std::pair<std::u16string, std::vector<BYTE>>>;

Streams MakeWorkspace(size_t megabytes) {
    Streams streams;
    streams.emplace_back(u"SrcText", PatternBytes(megabytes << 20, 0));
    for (int i = 1; i <= 10; ++i)
        streams.emplace_back(u"Small" + std::u16string(1, char16_t(u'A' + i)),
                             PatternBytes(size_t(i) * 300, i));
    return streams;
}

const Streams& Workspace(size_t megabytes) {
    static std::map<size_t, Streams> made;
    auto found = made.find(megabytes);
    if (found == made.end())
        found = made.emplace(megabytes, MakeWorkspace(megabytes)).first;
    return found->second;
}

size_t TotalBytes(const Streams& streams) {
    size_t total = 0;
    for (const auto& [name, bytes] : streams)
        total += bytes.size();
    return total;
}

void SaveCompound(const std::filesystem::path& path, const Streams& streams) {
    std::shared_ptr<Storage> root;
    if (FAILED(StgCreateDocfile(path, kCreateRootMode, &root)))
        std::abort();
    for (const auto& [name, bytes] : streams) {
        if (FAILED(WriteWholeStream(*root, name, bytes)))
            std::abort();
    }
    if (FAILED(root->Commit(STGC_ONLYIFCURRENT)))
        std::abort();
}

void ReadCompound(const std::filesystem::path& path, const Streams& streams,
                  std::vector<std::vector<BYTE>>* read) {
    std::shared_ptr<Storage> root;
    if (FAILED(StgOpenStorage(path, kReadRootMode, &root)))
        std::abort();
    read->resize(streams.size());
    for (size_t i = 0; i < streams.size(); ++i) {
        if (FAILED(ReadWholeStream(*root, streams[i].first, &(*read)[i])))
            std::abort();
    }
}

void SyncFolder(const std::filesystem::path& folder) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    fsync(fd);
    close(fd);
}

void SavePlain(const std::filesystem::path& path, const Streams& streams) {
    std::filesystem::path temp = path.string() + ".new";
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    for (const auto& [name, bytes] : streams) {
        if (write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()))
            std::abort();
    }
    fsync(fd);
    close(fd);
    std::rename(temp.c_str(), path.c_str());
    SyncFolder(path.parent_path());
}

void ReadPlain(const std::filesystem::path& path, const Streams& streams,
               std::vector<std::vector<BYTE>>* read) {
    std::ifstream in(path, std::ios::binary);
    read->resize(streams.size());
    for (size_t i = 0; i < streams.size(); ++i) {
        (*read)[i].resize(streams[i].second.size());
        in.read(reinterpret_cast<char*>((*read)[i].data()), std::streamsize((*read)[i].size()));
    }
}

struct FileKind {
    void (*save)(const std::filesystem::path&, const Streams&);
    void (*read)(const std::filesystem::path&, const Streams&, std::vector<std::vector<BYTE>>*);
};
constexpr FileKind kCompound{SaveCompound, ReadCompound};
constexpr FileKind kPlain{SavePlain, ReadPlain};

// What one iteration does with a kind of file, in a folder of its own.
enum class Work { Save, Read, SaveAndRead };

class Job {
public:
    Job(const FileKind& kind, const Streams& streams, Work work)
        : kind_(kind), streams_(streams), work_(work) {
        if (work_ == Work::Read)
            kind_.save(path_, streams_);
    }
    void operator()() {
        if (work_ != Work::Read)
            kind_.save(path_, streams_);
        if (work_ != Work::Save) {
            std::vector<std::vector<BYTE>> read;
            kind_.read(path_, streams_, &read);
            benchmark::DoNotOptimize(read.data());
        }
    }

private:
    const FileKind& kind_;
    const Streams& streams_;
    Work work_;
    TempDir dir_;
    std::filesystem::path path_ = dir_ / "workspace";
};

// The compound file beside the plain file, taking turns.
template <Work work> void BM_CompoundBesidePlain(benchmark::State& state) {
    const Streams& streams = Workspace(size_t(state.range(0)));
    Job compound(kCompound, streams, work);
    Job plain(kPlain, streams, work);
    RunPaired(state, "plain", std::ref(compound), std::ref(plain));
    state.SetBytesProcessed(int64_t(state.iterations() * TotalBytes(streams)));
}
BENCHMARK(BM_CompoundBesidePlain<Work::SaveAndRead>)
    ->Name("BM_SaveAndRead")
    ->Arg(10)
    ->Arg(20)
    ->PAIRED_BENCHMARK_OPTIONS->MinTime(3); // several iterations a repetition
BENCHMARK(BM_CompoundBesidePlain<Work::Save>)
    ->Name("BM_Save")
    ->Arg(10)
    ->Arg(20)
    ->PAIRED_BENCHMARK_OPTIONS;
BENCHMARK(BM_CompoundBesidePlain<Work::Read>)
    ->Name("BM_Read")
    ->Arg(10)
    ->Arg(20)
    ->PAIRED_BENCHMARK_OPTIONS;

// A line of /proc/self/status in bytes.
size_t StatusBytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::stoul(line.substr(std::string(field).size())) * 1024;
    return 0;
}

// The peak memory that `work` takes above what the process held before
// `prepare`, measured in a child process of its own.
double PeakMemory(const std::function<void()>& prepare, const std::function<void()>& work) {
    int pipe[2];
    if (::pipe(pipe) != 0)
        std::abort();
    pid_t child = fork();
    if (child == 0) {
        // Memory the parent freed but kept would hide what the work takes.
        malloc_trim(0);
        size_t before = StatusBytes("VmRSS:");
        prepare();
        std::ofstream("/proc/self/clear_refs") << "5"; // the peak starts from here
        work();
        double peak = double(StatusBytes("VmHWM:") - before);
        [[maybe_unused]] ssize_t n = write(pipe[1], &peak, sizeof peak);
        _exit(0);
    }
    close(pipe[1]);
    double peak = 0;
    if (read(pipe[0], &peak, sizeof peak) != sizeof peak)
        peak = 0;
    close(pipe[0]);
    waitpid(child, nullptr, 0);
    return peak;
}

template <const FileKind& kind> void BM_MemoryPerData(benchmark::State& state) {
    size_t megabytes = size_t(state.range(0));
    TempDir dir;
    std::filesystem::path path = dir / "workspace";
    double data = double(TotalBytes(Workspace(megabytes)));
    double saving = 0, reading = 0;
    for (auto _ : state) {
        Streams streams;
        saving = PeakMemory([&] { streams = MakeWorkspace(megabytes); },
                            [&] { kind.save(path, streams); });
        kind.save(path, Workspace(megabytes));
        std::vector<std::vector<BYTE>> read;
        reading = PeakMemory([] {}, [&] { kind.read(path, Workspace(megabytes), &read); });
    }
    state.counters["saving"] = saving / data;
    state.counters["reading"] = reading / data;
}
BENCHMARK(BM_MemoryPerData<kCompound>)
    ->Name("BM_MemoryPerDataCompoundFile")
    ->Arg(10)
    ->Arg(20)
    ->Iterations(1)
    ->ComputeStatistics("min", MinimumOf);
BENCHMARK(BM_MemoryPerData<kPlain>)
    ->Name("BM_MemoryPerDataPlainFile")
    ->Arg(10)
    ->Arg(20)
    ->Iterations(1)
    ->ComputeStatistics("min", MinimumOf);

} // namespace
