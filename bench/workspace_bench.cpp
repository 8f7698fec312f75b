// Saving and opening a translated workspace: 1 and 5 MB of English prose
// whose every sentence the stand-in engine translated, each sentence with
// the translation and the word records the engine wrote for it.
//
// BM_WorkspaceSave and BM_WorkspaceOpen time the workspace's own work (its
// streams made from the sentences, written, committed, flushed and put in
// place; read, and the sentences made from them) beside writing and reading
// the same streams' bytes as a plain file: written to a new file, flushed,
// renamed into place and the folder flushed, as the workspace is; read whole.
// One file for all streams is the stricter side: it costs one flush where
// one file a stream would cost nine. The goal: at most 3 times the plain
// file's time ("speed_vs_plain_file" at least 0.33).
//
// BM_EditorSave and BM_EditorOpen do the same in the editor (offscreen,
// with its windows and views): the user's save of the open document, and
// opening it. The open counts from the command until the window shows the
// document and answers: the command has returned with the document read and
// its views made, and the window's loop has handled what that left queued
// (the paint of the panes among it) and is about to wait for the user. The
// word records are read but decoded later, each sentence's when it is
// first needed; nothing else goes on afterwards but the idle passes, and
// "all_done_ms" is the time from the command until they too are done (the
// loop about to wait with no idle work pending). "input_wait_ms" is the longest
// a key pressed meanwhile waited until the window took it (KeyProbe; goal:
// 100 ms), "longest_event_ms" the longest single event the window handled.
// The open's "heap_mb" is the memory the open document holds (the heap in
// use with it open, less before), beside the text file's own size
// ("text_file_mb"); "heap_per_char" is that per character of the source
// text. Each fixture's stream sizes come as "stream_mb_*". With
// WORKSPACE_BENCH_LEAVE naming a folder, the editor's workspaces are left
// there ("translated-5mb.twk") for a user to open.

#include "bench/editorbench.h"
#include "bench/pairedbenchmark.h"
#include "editor/document/translatorassistantdoc.h"
#include "editor/document/workspacecontent.h"
#include "editor/document/workspacestreamnames.h"
#include "framework/deferredfreeing.h"
#include "platform/storage/teststorage.h"
#include "platform/testing/tempdir.h"
#include "platform/ui/docmanager.h"

#include <QAbstractEventDispatcher>

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>

namespace {

constexpr double kMegabyte = 1e6;

void Check(bool kept, const char* what) {
    if (!kept) {
        std::fprintf(stderr, "workspace_bench: %s\n", what);
        std::abort();
    }
}

// The records of one sentence as the editor keeps what the engine wrote.
std::vector<WordAlignmentRecord> RecordsOf(const std::vector<AlignedWord>& words) {
    std::vector<WordAlignmentRecord> records;
    records.reserve(words.size());
    auto ranges = [](const std::vector<TokenRange>& tokens) {
        std::vector<WordRange> made;
        for (const TokenRange& token : tokens)
            made.push_back({token.start, token.length});
        return made;
    };
    for (const AlignedWord& word : words)
        records.emplace_back(ranges(word.source), ranges(word.target), word.dictId,
                             word.dictWordLen, word.sourcePos, word.targetPos);
    return records;
}

// English prose of `megabytes` MB translated sentence by sentence by the
// stand-in engine into `content`: each sentence its source as the engine
// took it, its translation and word records as it wrote them. The number of
// source characters.
size_t Translate(size_t megabytes, WorkspaceContent& content) {
    const std::string bytes = EnglishFile(megabytes);
    const std::u16string text(bytes.begin(), bytes.end());
    const ComPtr<IDispatch> engine = DirectEngine();
    const ComPtr<RecordingCallbacks> heard = EngineTranslation(engine.get(), text);
    Check(heard && !heard->sentences.empty(), "the engine did not translate the text");

    std::u16string source, translation;
    std::vector<uint32_t> srcSeparators, trgSeparators;
    std::vector<MachineTranslation> translations;
    std::map<uint32_t, bool> dictionaries;
    size_t taken = 0;
    for (const RecordingCallbacks::Sentence& sentence : heard->sentences) {
        if (!translations.empty()) {
            srcSeparators.push_back(uint32_t(source.size()));
            trgSeparators.push_back(uint32_t(translation.size()));
            source += u'\0';
            translation += u'\0';
        }
        source += text.substr(taken, size_t(sentence.consumed));
        taken += size_t(sentence.consumed);
        translation += sentence.text;
        MachineTranslation& made = translations.emplace_back();
        made.index = int32_t(translations.size() - 1);
        made.text = sentence.text;
        made.records = RecordsOf(sentence.words);
        for (const AlignedWord& word : sentence.words)
            dictionaries[word.dictId] = true;
    }
    SentenceDatabase& db = content.db;
    db.GetSrcTextStore().Replace(0, 0, source);
    db.GetTrgTextStore().Replace(0, 0, translation);
    db.SplitAtSeparators(srcSeparators, trgSeparators, {}, {});
    db.PutTranslations(translations);
    db.CommitUndo();
    for (const auto& [id, used] : dictionaries)
        content.names.Add("Dictionary " + std::to_string(id), int32_t(id));
    content.layout.viewLayouts = {u"DefaultView"};
    return taken;
}

void SaveContent(const std::filesystem::path& path, WorkspaceContent& content) {
    std::shared_ptr<Storage> root;
    Check(SUCCEEDED(StgCreateDocfile(path, kCreateRootMode, &root)), "cannot make the workspace");
    WriteWorkspaceContent(*root, content);
}

// The counter of a stream's size.
std::string StreamCounter(const char16_t* name) {
    const std::u16string wide(name);
    return "stream_mb_" + std::string(wide.begin(), wide.end());
}

// Every stream of a workspace, one after another.
std::vector<BYTE> StreamsOf(const std::filesystem::path& path,
                            std::map<std::string, double>* sizes = nullptr) {
    std::shared_ptr<Storage> root;
    Check(SUCCEEDED(StgOpenStorage(path, kReadRootMode, &root)), "cannot open the workspace");
    std::vector<BYTE> all;
    for (const char16_t* name : kWorkspaceStreams) {
        std::vector<BYTE> bytes;
        if (FAILED(ReadWholeStream(*root, name, &bytes)))
            continue;
        all.insert(all.end(), bytes.begin(), bytes.end());
        if (sizes)
            (*sizes)[StreamCounter(name)] = double(bytes.size()) / kMegabyte;
    }
    return all;
}

void SavePlain(const std::filesystem::path& path, const std::vector<BYTE>& bytes) {
    const std::filesystem::path temp = path.string() + ".new";
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    Check(fd >= 0 && write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size()),
          "cannot write the plain file");
    fsync(fd);
    close(fd);
    std::rename(temp.c_str(), path.c_str());
    const int folder = open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    fsync(folder);
    close(folder);
}

void ReadPlain(const std::filesystem::path& path, std::vector<BYTE>& bytes) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status;
    Check(fd >= 0 && fstat(fd, &status) == 0, "cannot open the plain file");
    bytes.resize(size_t(status.st_size));
    Check(read(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size()),
          "cannot read the plain file");
    close(fd);
}

// The heap in use, all arenas.
double HeapBytes() {
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd);
}

// Both sides' files, each in a folder of its own.
struct Sides {
    TempDir folder{"workspace-bench"};
    std::filesystem::path workspace = folder / "workspace.twk";
    std::filesystem::path plain = folder / "streams.bin";
    std::vector<BYTE> streams;
    std::map<std::string, double> streamSizes;

    // The plain side's bytes are the workspace's streams as they are now.
    void TakeStreams() {
        streams = StreamsOf(workspace, &streamSizes);
        SavePlain(plain, streams);
    }
    void Report(benchmark::State& state) const {
        for (const auto& [name, megabytes] : streamSizes)
            state.counters[name] = megabytes;
        state.counters["workspace_mb"] = double(streams.size()) / kMegabyte;
    }
};

// A translated workspace of `megabytes` MB, made once per size: its content
// in hand and saved, and the same saved by the editor, engine and all.
struct Fixture {
    explicit Fixture(size_t megabytes) : textFileBytes(double(megabytes) * kMegabyte) {
        sourceChars = Translate(megabytes, content);
        SaveContent(own.workspace, content);
        own.TakeStreams();
        TranslatorAssistantDoc* document = OpenInEditor(own.workspace);
        document->SetModifiedFlag(true);
        Check(document->DoSave(editor.workspace.string()), "the editor did not save");
        CloseInEditor(document);
        editor.TakeStreams();
        // Left for a user to open: WORKSPACE_BENCH_LEAVE names a folder.
        if (const char* folder = getenv("WORKSPACE_BENCH_LEAVE"))
            std::filesystem::copy_file(editor.workspace,
                                       std::filesystem::path(folder) /
                                           ("translated-" + std::to_string(megabytes) + "mb.twk"),
                                       std::filesystem::copy_options::overwrite_existing);
    }

    static TranslatorAssistantDoc* OpenInEditor(const std::filesystem::path& path) {
        auto* document =
            dynamic_cast<TranslatorAssistantDoc*>(TheEditor().OpenDocumentFile(path.string()));
        Check(document != nullptr, "the editor did not open the workspace");
        return document;
    }

    // Closed as the user closes it, and freed.
    static void CloseInEditor(TranslatorAssistantDoc* document) {
        document->SetModifiedFlag(false);
        document->OnCloseDocument();
        RunUntil([] { return !DeferredFreeing::Pending(); });
    }

    void Report(benchmark::State& state, const Sides& sides) const {
        sides.Report(state);
        state.counters["text_file_mb"] = textFileBytes / kMegabyte;
        state.counters["sentences"] = double(content.db.GetSentenceCount());
        // CSV output takes its columns from the first benchmark it reports
        // and stops at a counter outside them: every benchmark has every
        // column, what it does not measure not a number.
        const double none = std::numeric_limits<double>::quiet_NaN();
        for (const char* name : {"input_wait_ms", "longest_event_ms", "heap_mb", "heap_per_char",
                                 "all_done_ms", "ours_cpu_ms", "plain_file_cpu_ms"})
            state.counters.try_emplace(name, none);
        // The content alone writes no engine streams.
        for (const char16_t* name : kWorkspaceStreams)
            state.counters.try_emplace(StreamCounter(name), none);
    }

    WorkspaceContent content;
    size_t sourceChars = 0;
    double textFileBytes;
    // The workspace of the content alone, and the editor's.
    Sides own;
    Sides editor;
};

Fixture& FixtureOf(size_t megabytes) {
    static std::map<size_t, std::unique_ptr<Fixture>> made;
    std::unique_ptr<Fixture>& fixture = made[megabytes];
    if (!fixture)
        fixture = std::make_unique<Fixture>(megabytes);
    return *fixture;
}

// The workspace's streams made from the sentences, written, committed,
// flushed and put in place, beside the plain file of the same bytes.
void BM_WorkspaceSave(benchmark::State& state) {
    Fixture& fixture = FixtureOf(size_t(state.range(0)));
    const Sides sides;
    RunPaired(
        state, "plain_file", [&] { SaveContent(sides.workspace, fixture.content); },
        [&] { SavePlain(sides.plain, fixture.own.streams); });
    fixture.Report(state, fixture.own);
}

// The processor time of all the program's threads.
double ProcessSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The workspace's streams read and its sentences made, beside the plain
// file read whole. What each side made is freed outside the clocks. Beside
// the times, each side's processor time, all its threads together: on a
// loaded machine a thread of the open may wait for a processor.
void BM_WorkspaceOpen(benchmark::State& state) {
    const Fixture& fixture = FixtureOf(size_t(state.range(0)));
    std::unique_ptr<WorkspaceContent> opened;
    std::vector<BYTE> read;
    double oursCpu = 0;
    double plainCpu = 0;
    auto counting = [](double& seconds, auto work) {
        return [&seconds, work] {
            const double started = ProcessSeconds();
            work();
            seconds += ProcessSeconds() - started;
        };
    };
    RunPaired(
        state, "plain_file",
        counting(oursCpu,
                 [&] {
                     std::shared_ptr<Storage> root;
                     Check(SUCCEEDED(StgOpenStorage(fixture.own.workspace, kReadRootMode, &root)),
                           "cannot open the workspace");
                     opened = std::make_unique<WorkspaceContent>();
                     Check(ReadWorkspaceContent(*root, *opened), "the workspace did not open");
                 }),
        counting(plainCpu,
                 [&] {
                     ReadPlain(fixture.own.plain, read);
                     Check(read.size() == fixture.own.streams.size(), "the plain file is short");
                 }),
        [&] {
            Check(opened->db.GetSentenceCount() == fixture.content.db.GetSentenceCount(),
                  "the workspace lost sentences");
            opened.reset();
            read = {};
        });
    const double iterations = double(state.iterations());
    state.counters["ours_cpu_ms"] = 1000 * oursCpu / iterations;
    state.counters["plain_file_cpu_ms"] = 1000 * plainCpu / iterations;
    fixture.Report(state, fixture.own);
}

// The window's answers while `work` runs: the longest a key waited and the
// longest event.
struct Answers {
    double inputWaitMs = 0;
    double longestEventMs = 0;

    template <class Work> void During(Work work) {
        KeyProbe probe;
        TheEditor().TakeEventTimes();
        probe.Start();
        work();
        inputWaitMs = std::max(inputWaitMs, probe.Stop());
        longestEventMs = std::max(longestEventMs, TheEditor().TakeEventTimes().longestMs);
    }

    void Report(benchmark::State& state) const {
        state.counters["input_wait_ms"] = inputWaitMs;
        state.counters["longest_event_ms"] = longestEventMs;
    }
};

// The user's save of the open workspace (Ctrl+S) beside the plain file of
// its streams written anew.
void BM_EditorSave(benchmark::State& state) {
    const Fixture& fixture = FixtureOf(size_t(state.range(0)));
    const Sides sides;
    std::filesystem::copy_file(fixture.editor.workspace, sides.workspace);
    TranslatorAssistantDoc* document = Fixture::OpenInEditor(sides.workspace);
    const std::string path = document->GetPathName();
    Answers answers;
    RunPaired(
        state, "plain_file",
        [&] {
            document->SetModifiedFlag(true);
            answers.During([&] { Check(document->DoSave(path), "the editor did not save"); });
        },
        [&] { SavePlain(sides.plain, fixture.editor.streams); });
    Fixture::CloseInEditor(document);
    fixture.Report(state, fixture.editor);
    answers.Report(state);
}

// Turns the loop until it is about to wait with `settled` holding.
void RunUntilWaiting(const std::function<bool()>& settled) {
    bool waiting = false;
    const QMetaObject::Connection connection =
        QObject::connect(QAbstractEventDispatcher::instance(),
                         &QAbstractEventDispatcher::aboutToBlock, [&] { waiting = settled(); });
    RunUntil([&] { return waiting; });
    QObject::disconnect(connection);
}

// Opening the workspace in the editor, from the command until the window
// shows it and waits for the user, beside the plain file of its streams
// read whole. Closing it is outside both clocks.
void BM_EditorOpen(benchmark::State& state) {
    const Fixture& fixture = FixtureOf(size_t(state.range(0)));
    TranslatorAssistantDoc* document = nullptr;
    std::vector<BYTE> read;
    Answers answers;
    double heapBytes = 0;
    double allDoneMs = 0;
    Clock::time_point start;
    RunPaired(
        state, "plain_file",
        [&] {
            const double before = HeapBytes();
            start = Clock::now();
            answers.During([&] {
                document = Fixture::OpenInEditor(fixture.editor.workspace);
                RunUntilWaiting([] { return true; });
            });
            heapBytes = HeapBytes() - before;
        },
        [&] {
            ReadPlain(fixture.editor.plain, read);
            Check(read.size() == fixture.editor.streams.size(), "the plain file is short");
        },
        [&] {
            RunUntilWaiting([] { return !TheEditor().IdlePending(); });
            allDoneMs = std::max(allDoneMs, MillisecondsSince(start));
            Fixture::CloseInEditor(document);
            read = {};
        });
    fixture.Report(state, fixture.editor);
    answers.Report(state);
    state.counters["all_done_ms"] = allDoneMs;
    state.counters["heap_mb"] = heapBytes / kMegabyte;
    state.counters["heap_per_char"] = heapBytes / double(fixture.sourceChars);
}

void Sizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(1)->Arg(5)->MinTime(2)->PAIRED_BENCHMARK_OPTIONS;
}

BENCHMARK(BM_WorkspaceSave)->Apply(Sizes);
BENCHMARK(BM_WorkspaceOpen)->Apply(Sizes);
BENCHMARK(BM_EditorSave)->Apply(Sizes);
BENCHMARK(BM_EditorOpen)->Apply(Sizes);

} // namespace

int main(int argc, char** argv) {
    return RunEditorBenchmarks(argc, argv, "workspace");
}
