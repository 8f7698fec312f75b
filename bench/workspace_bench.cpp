// Saving and opening a workspace of a 10 MB source text, its translation and
// 100,000 sentences (all streams but the engine's), beside writing and
// reading the same two texts as plain files. Both saves write new files,
// flush them, rename them into place and flush the folder; both reads take
// the whole texts.

#include "bench/pairedbenchmark.h"
#include "editor/document/workspacecontent.h"
#include "platform/storage/teststorage.h"
#include "platform/testing/tempdir.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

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

// The two texts and the workspace made of them.
struct Fixture {
    std::u16string source;
    std::u16string translation;
    WorkspaceContent content;
};

Fixture& Made() {
    static Fixture fixture;
    static const bool filled = [] {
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

void Check(bool kept) {
    if (!kept)
        std::abort();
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
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    std::u16string text(bytes.size() / 2, u'\0');
    std::memcpy(text.data(), bytes.data(), text.size() * 2);
    return text;
}

void BM_WorkspaceBesidePlainFiles(benchmark::State& state) {
    Fixture& fixture = Made();
    WorkspaceContent& content = fixture.content;
    const std::u16string& source = fixture.source;
    const std::u16string& translation = fixture.translation;
    TempDir dir("workspace-bench");
    const std::filesystem::path workspace = dir / "workspace.twk";
    RunPaired(
        state, "plain_files",
        [&] {
            std::shared_ptr<Storage> root;
            Check(SUCCEEDED(StgCreateDocfile(workspace, kCreateRootMode, &root)));
            WriteWorkspaceContent(*root, content);
            root.reset();
            Check(SUCCEEDED(StgOpenStorage(workspace, kReadRootMode, &root)));
            WorkspaceContent opened;
            Check(ReadWorkspaceContent(*root, opened));
            Check(opened.db.GetSentenceCount() == kSentences);
        },
        [&] {
            SavePlain(dir / "source.txt", source);
            SavePlain(dir / "translation.txt", translation);
            Check(ReadPlain(dir / "source.txt").size() == source.size());
            Check(ReadPlain(dir / "translation.txt").size() == translation.size());
        });
}
BENCHMARK(BM_WorkspaceBesidePlainFiles)->Iterations(3)->PAIRED_BENCHMARK_OPTIONS;

} // namespace

namespace {

// The two halves of the workspace's side on their own.
void BM_WorkspaceSave(benchmark::State& state) {
    TempDir dir("workspace-bench");
    for (auto _ : state) {
        std::shared_ptr<Storage> root;
        Check(SUCCEEDED(StgCreateDocfile(dir / "workspace.twk", kCreateRootMode, &root)));
        WriteWorkspaceContent(*root, Made().content);
    }
}
BENCHMARK(BM_WorkspaceSave)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_WorkspaceOpen(benchmark::State& state) {
    TempDir dir("workspace-bench");
    std::shared_ptr<Storage> root;
    Check(SUCCEEDED(StgCreateDocfile(dir / "workspace.twk", kCreateRootMode, &root)));
    WriteWorkspaceContent(*root, Made().content);
    root.reset();
    for (auto _ : state) {
        Check(SUCCEEDED(StgOpenStorage(dir / "workspace.twk", kReadRootMode, &root)));
        WorkspaceContent opened;
        Check(ReadWorkspaceContent(*root, opened));
        root.reset();
    }
}
BENCHMARK(BM_WorkspaceOpen)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
