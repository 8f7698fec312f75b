// Saving and opening a workspace of a 10 MB source text, its translation and
// 100,000 sentences (all streams but the engine's), beside writing and
// reading the same two texts as plain files. Both saves write new files,
// flush them, rename them into place and flush the folder; both reads take
// the whole texts. The plain side has its texts in hand and makes no
// sentences: keeping the sentences is the workspace's own cost.
//
// Memory freed between runs stays with the process, so that neither side
// meets pages the system must hand out afresh while the other reuses its
// own: otherwise a side's time swings with where the allocator last put a
// large block.

#include "bench/pairedbenchmark.h"
#include "editor/document/workspacecontent.h"
#include "platform/storage/teststorage.h"
#include "platform/testing/tempdir.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr int kSentences = 100'000;
// 10 MB of UTF-16 source text, and a translation of 8 MB.
constexpr size_t kSourceChars = 50;
constexpr size_t kTranslationChars = 40;

std::u16string Numbered(const std::u16string& head, int number, size_t length) {
    std::u16string text = head;
    for (char c : std::to_string(number))
        text += char16_t(c);
    text.resize(length - 2, u'語');
    return text + u"\r\n";
}

void Check(bool kept) {
    if (!kept)
        std::abort();
}

// Large blocks come from and go back to the heap, which is never trimmed.
const bool kMemoryKept = [] {
    return mallopt(M_MMAP_THRESHOLD, 32 << 20) == 1 && mallopt(M_TRIM_THRESHOLD, 1 << 30) == 1;
}();

// The two texts and the workspace made of them.
struct Fixture {
    std::u16string source;
    std::u16string translation;
    WorkspaceContent content;
};

Fixture& Made() {
    static Fixture fixture;
    static const bool filled = [] {
        Check(kMemoryKept);
        std::u16string& source = fixture.source;
        std::u16string& translation = fixture.translation;
        WorkspaceContent& content = fixture.content;
        for (int i = 0; i < kSentences; ++i) {
            source += Numbered(u"Sentence ", i, kSourceChars);
            translation += Numbered(u"文 ", i, kTranslationChars);
        }
        SentenceDatabase& db = content.db;
        db.GetSrcTextStore().Replace(0, 0, source);
        db.GetTrgTextStore().Replace(0, 0, translation);
        for (int i = 0; i + 1 < kSentences; ++i)
            db.SplitSentenceAt(size_t(i + 1) * (kSourceChars + 1) - 1,
                               size_t(i + 1) * (kTranslationChars + 1) - 1);
        for (int i = 0; i < kSentences; ++i)
            db.GetSentence(i).SetFlags(SentenceInfo::kTranslatedByMachine, 0);
        db.CommitUndo();
        content.names.Add("Standard", 0);
        content.layout.viewLayouts = {u"DefaultView"};
        return true;
    }();
    (void)filled;
    return fixture;
}

void SavePlain(const std::filesystem::path& path, const std::u16string& text) {
    const std::filesystem::path temp = path.string() + ".new";
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    const ssize_t bytes = ssize_t(text.size() * 2);
    Check(write(fd, text.data(), size_t(bytes)) == bytes);
    fsync(fd);
    close(fd);
    std::rename(temp.c_str(), path.c_str());
    // The rename is made lasting as the workspace's is.
    const int folder = open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    fsync(folder);
    close(folder);
}

std::u16string ReadPlain(const std::filesystem::path& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status;
    Check(fd >= 0 && fstat(fd, &status) == 0);
    std::u16string text(size_t(status.st_size) / 2, u'\0');
    const ssize_t bytes = ssize_t(text.size() * 2);
    Check(read(fd, text.data(), size_t(bytes)) == bytes);
    close(fd);
    return text;
}

// Page faults of this process so far: memory met for the first time costs
// one each, which instructions alone do not show.
double PageFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_minflt + usage.ru_majflt);
}

// Runs `work`, adding its page faults to `faults`.
template <class Work> auto CountingFaults(double& faults, Work work) {
    return [&faults, work] {
        const double before = PageFaults();
        work();
        faults += PageFaults() - before;
    };
}

// Each side saves into its own folder and reads back what it saved there.
struct Sides {
    // The texts and sentences are made before anything is timed.
    const Fixture& fixture = Made();
    TempDir dir{"workspace-bench"};
    std::filesystem::path workspace = dir / "workspace.twk";
    std::filesystem::path source = dir / "source.txt";
    std::filesystem::path translation = dir / "translation.txt";
};

void SaveWorkspace(const Sides& sides) {
    std::shared_ptr<Storage> root;
    Check(SUCCEEDED(StgCreateDocfile(sides.workspace, kCreateRootMode, &root)));
    WriteWorkspaceContent(*root, Made().content);
}

void SavePlainFiles(const Sides& sides) {
    SavePlain(sides.source, Made().source);
    SavePlain(sides.translation, Made().translation);
}

// The workspace's save (its streams made from the sentences, written,
// committed, flushed and put in place) beside the two texts, as they are in
// hand, written each to a new file, flushed, renamed and the folder flushed.
void BM_WorkspaceSave(benchmark::State& state) {
    const Sides sides;
    RunPaired(
        state, "plain_files", [&] { SaveWorkspace(sides); }, [&] { SavePlainFiles(sides); });
}
BENCHMARK(BM_WorkspaceSave)->MinTime(2)->PAIRED_BENCHMARK_OPTIONS;

// The workspace's open (the texts read, the sentences made from their stored
// ends, their flags and the other streams read) beside the two plain files
// read whole into texts. What each side made is freed outside the clocks;
// "close_ms" is how long closing the opened workspace takes: its sentences
// joined into one and its texts emptied, as a document empties itself when
// it closes, and freed.
// The "_faults" counters are each side's and the close's page faults an
// iteration.
void BM_WorkspaceOpen(benchmark::State& state) {
    const Sides sides;
    SaveWorkspace(sides);
    SavePlainFiles(sides);
    std::unique_ptr<WorkspaceContent> opened;
    std::u16string source, translation;
    double closeSeconds = 0;
    double oursFaults = 0, plainFaults = 0, closeFaults = 0;
    auto close = CountingFaults(closeFaults, [&] {
        opened->db.DropAllSentenceBoundaries();
        for (bool source : {true, false}) {
            ChunkedArrayTextStore& store = opened->db.GetTextStore(source);
            store.Replace(0, store.GetLength(), u"");
        }
        opened.reset();
    });
    RunPaired(
        state, "plain_files",
        CountingFaults(oursFaults,
                       [&] {
                           std::shared_ptr<Storage> root;
                           Check(SUCCEEDED(StgOpenStorage(sides.workspace, kReadRootMode, &root)));
                           opened = std::make_unique<WorkspaceContent>();
                           Check(ReadWorkspaceContent(*root, *opened));
                           Check(opened->db.GetSentenceCount() == kSentences);
                       }),
        CountingFaults(plainFaults,
                       [&] {
                           source = ReadPlain(sides.source);
                           translation = ReadPlain(sides.translation);
                           Check(source.size() == Made().source.size());
                           Check(translation.size() == Made().translation.size());
                       }),
        [&] {
            closeSeconds += SecondsOf(close);
            source = translation = {};
        });
    const double iterations = double(state.iterations());
    state.counters["close_ms"] = 1000 * closeSeconds / iterations;
    state.counters["ours_faults"] = oursFaults / iterations;
    state.counters["plain_files_faults"] = plainFaults / iterations;
    state.counters["close_faults"] = closeFaults / iterations;
}
BENCHMARK(BM_WorkspaceOpen)->MinTime(2)->PAIRED_BENCHMARK_OPTIONS;

} // namespace
