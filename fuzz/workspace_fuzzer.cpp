// Fuzzes reading workspace files, stream by stream in the order the document
// reads them (the engine's options are the options stream's own fuzzer's).
// Any file opens or fails with an error, never a crash, a hang or runaway
// memory; what opens has whole sentences whose words lie in their texts,
// and saves as a file that opens the same.

#include "editor/document/workspacecontent.h"
#include "fuzz/fuzzcheck.h"
#include "platform/storage/teststorage.h"
#include "platform/testing/tempdir.h"

#include <QApplication>

#include <cstdlib>
#include <fstream>
#include <memory>

namespace {

// Part-of-speech items and source ranges are held against the source text, target ranges against
// the translation. A range may end exactly where its text ends: Start 3 and Length 2 pass in a
// text of 5 characters, Length 3 fails.
bool WordsWithin(const SentenceInfo& sentence) {
    const size_t source = sentence.GetSrcText().size();
    const size_t translation = sentence.GetTrgText().size();
    for (const POSSettingItem& item : sentence.GetPOSSettings()) {
        // The sum is taken in 64 bits, because in 32 bits a Start near the limit could wrap round
        // to a small number and pass.
        if (uint64_t{item.Start} + item.Length > source)
            return false;
    }
    const std::vector<WordAlignmentRecord> records = sentence.GetWordRecords();
    for (const WordAlignmentRecord& record : records) {
        for (const WordRange& range : record.srcRanges) {
            if (uint64_t{range.Start} + range.Length > source)
                return false;
        }
        for (const WordRange& range : record.trgRanges) {
            if (uint64_t{range.Start} + range.Length > translation)
                return false;
        }
    }
    return true;
}

bool Same(const WorkspaceContent& a, const WorkspaceContent& b) {
    // The counts are compared before anything else, since the loop below uses the count of `a` to
    // index the sentences of both.
    if (a.db.GetSentenceCount() != b.db.GetSentenceCount() ||
        a.names.GetNames() != b.names.GetNames() || a.names.GetIDs() != b.names.GetIDs() ||
        a.layout.viewLayouts != b.layout.viewLayouts)
        return false;
    for (int32_t i = 0; i < a.db.GetSentenceCount(); ++i) {
        const SentenceInfo& x = a.db.GetSentence(i);
        const SentenceInfo& y = b.db.GetSentence(i);
        if (x.GetSrcText() != y.GetSrcText() || x.GetTrgText() != y.GetTrgText() ||
            x.GetFlags() != y.GetFlags() || x.GetFlags2() != y.GetFlags2() ||
            x.GetPOSSettings() != y.GetPOSSettings())
            return false;
        const std::vector<WordAlignmentRecord> xs = x.GetWordRecords();
        const std::vector<WordAlignmentRecord> ys = y.GetWordRecords();
        // Without equal lengths, `ys[r]` could reach past its end.
        if (xs.size() != ys.size())
            return false;
        for (size_t r = 0; r < xs.size(); ++r) {
            const WordAlignmentRecord& p = xs[r];
            const WordAlignmentRecord& q = ys[r];
            // Entries are compared by the values they hold, and only these four fields decide.
            const SharedWordEntry e = p.GetEntryValues();
            const SharedWordEntry f = q.GetEntryValues();
            if (p.srcRanges != q.srcRanges || p.trgRanges != q.trgRanges || e.DictID != f.DictID ||
                e.DictWordLen != f.DictWordLen || e.SrcPartOfSpeech != f.SrcPartOfSpeech ||
                e.TrgPartOfSpeech != f.TrgPartOfSpeech)
                return false;
        }
    }
    return true;
}

} // namespace

// Input that does not open or read as a workspace ends the run quietly. Once it has read, every
// later step must succeed: saving, reopening, reading again and comparing equal.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The error window the reading logs to is a window.
    static int argc = 1;
    // QApplication keeps references to argc and argv, so they have to live as long as it does;
    // hence the statics.
    static char name[] = "workspace_fuzzer";
    static char* argv[] = {name, nullptr};
    // Runs once per process. Where an application already exists the pointer stays null, as Qt
    // allows only one. The 0 given to setenv leaves a platform chosen in the environment as it is.
    static std::unique_ptr<QApplication> app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return QApplication::instance() ? nullptr : std::make_unique<QApplication>(argc, argv);
    }();
    // One folder serves all runs, and each run writes over the two files in it.
    static TempDir dir("workspace-fuzz");

    const std::filesystem::path input = dir / "input.twk";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the storage is opened. Truncating drops the tail of a longer earlier input.
    std::ofstream(input, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    std::shared_ptr<Storage> root;
    if (FAILED(StgOpenStorage(input, kReadRootMode, &root)))
        return 0;
    WorkspaceContent first;
    if (!ReadWorkspaceContent(*root, first))
        return 0;
    // Gives up the input's storage, so the checks and the save below have to work from `first`
    // alone.
    root.reset();
    for (int32_t i = 0; i < first.db.GetSentenceCount(); ++i)
        FuzzCheck(WordsWithin(first.db.GetSentence(i)), "words lie in their sentence's text");

    const std::filesystem::path saved = dir / "saved.twk";
    std::shared_ptr<Storage> written;
    FuzzCheck(SUCCEEDED(StgCreateDocfile(saved, kCreateRootMode, &written)), "a workspace is made");
    WriteWorkspaceContent(*written, first);
    // Gives up the written storage before the same path is opened for reading.
    written.reset();
    std::shared_ptr<Storage> reopened;
    FuzzCheck(SUCCEEDED(StgOpenStorage(saved, kReadRootMode, &reopened)), "a saved file opens");
    WorkspaceContent second;
    FuzzCheck(ReadWorkspaceContent(*reopened, second), "a saved workspace reads");
    FuzzCheck(Same(first, second), "a saved workspace reads as it was");
    return 0;
}
