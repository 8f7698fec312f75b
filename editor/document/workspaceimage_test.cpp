// A workspace's sentence streams are made from the sentences as they were
// when the save took them: what the document goes through while they are
// written (typing, cutting, word records changed or dropped, flags and
// parts of speech set) reaches none of them.

#include "editor/document/sentencedatabase_testing.h"
#include "editor/document/workerstesting.h"
#include "editor/document/workspacecontent.h"
#include "editor/document/workspaceimage.h"
#include "editor/document/workspacestreamnames.h"
#include "platform/storage/teststorage.h"
#include "platform/testing/tempdir.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// Enough sentences for their texts to lie in many chunks.
constexpr int kSentences = 300;

void Fill(SentenceDatabase& db) {
    std::vector<SentencePair> sentences;
    for (int i = 0; i < kSentences; ++i) {
        const std::u16string number = QString::number(i).toStdU16String();
        sentences.emplace_back(u"Sentence " + number + std::u16string(40, u'a') + u". ",
                               u"文 " + number + std::u16string(30, u'訳'));
    }
    Load(db, sentences);
    for (int32_t index : {0, kSentences / 2, kSentences - 1}) {
        SentenceInfo& sentence = db.GetSentence(index);
        sentence.SetWordRecords(
            {{{{0, 8}}, {{0, 1}}, 7, 8, 1, 2}, {{{9, 3}}, {{2, 4}}, 7, 3, 0, 0}});
        sentence.SetPOSSettings({{0, 8, u"noun"}});
    }
    db.GetSentence(3).SetBookmarked(true);
    db.CommitUndo();
}

// The sentence streams of the workspace at `path`, one after another.
std::vector<std::vector<BYTE>> SentenceStreams(const std::filesystem::path& path) {
    std::shared_ptr<Storage> root;
    EXPECT_EQ(StgOpenStorage(path, kReadRootMode, &root), S_OK);
    std::vector<std::vector<BYTE>> streams;
    for (const char16_t* name :
         {kSrcTextStream, kTrgTextStream, kSentenceBoundariesStream, kPOSSettingsInfoStream,
          kDictionarySourceInfoStream, kSentenceInfoStateStream, kSentenceInfoState2Stream}) {
        streams.emplace_back();
        EXPECT_EQ(ReadWholeStream(*root, name, &streams.back()), S_OK);
    }
    return streams;
}

// Saves `db` at `path`, `change` made to it between the taking and the
// writing.
void SaveChanging(SentenceDatabase& db, const std::filesystem::path& path,
                  const std::function<void(SentenceDatabase&)>& change) {
    std::shared_ptr<Storage> root;
    ASSERT_EQ(StgCreateDocfile(path, kCreateRootMode, &root), S_OK);
    WorkspaceImage image(db);
    image.MakeStreams(*root, [](const char16_t*) {});
    change(db);
    image.WriteSentences([](const WorkspaceImage::Work& write) { write({}); });
    ASSERT_EQ(root->Commit(STGC_ONLYIFCURRENT), S_OK);
}

class WorkspaceImageTest : public WorkersTest {
protected:
    TempDir dir{"workspace-image"};
};

TEST_F(WorkspaceImageTest, ChangesMadeWhileTheStreamsAreWrittenReachNoneOfThem) {
    const int32_t last = kSentences - 1;
    auto typeInto = [](bool source, int32_t index, size_t from, size_t to, std::u16string text) {
        return [=](SentenceDatabase& db) {
            const size_t start = db.GetSentence(index).GetStart(source);
            db.GetTextStore(source).Replace(start + from, start + to, text);
        };
    };
    struct Case {
        const char* name;
        std::function<void(SentenceDatabase&)> change;
    };
    const std::vector<Case> cases = {
        {"typed at the start of the translation", typeInto(false, 0, 0, 0, u"typed ")},
        {"typed into the last translation's words", typeInto(false, last, 1, 1, u"typed ")},
        {"a source word cut short", typeInto(true, kSentences / 2, 2, 6, u"")},
        {"sentences joined by a cut across them",
         [](SentenceDatabase& db) {
             const size_t from = db.GetSentence(10).GetStart(true);
             db.GetSrcTextStore().Replace(from, db.GetSentence(200).GetStart(true), u"");
         }},
        {"everything replaced",
         [](SentenceDatabase& db) {
             for (bool source : {true, false})
                 db.GetTextStore(source).Replace(0, db.GetTextStore(source).GetLength(), u"new");
         }},
        {"word records replaced and dropped",
         [](SentenceDatabase& db) {
             db.GetSentence(0).SetWordRecords({{{{1, 1}}, {{1, 1}}, 9, 1, 0, 0}});
             db.GetSentence(last).SetWordRecords({});
         }},
        {"flags and parts of speech set",
         [](SentenceDatabase& db) {
             db.GetSentence(3).SetBookmarked(false);
             db.GetSentence(last).SetLocked(true);
             db.GetSentence(last).SetManualEnd(true);
             db.GetSentence(1).SetPOSSettings({{1, 2, u"verb"}});
             db.GetSentence(0).SetPOSSettings({});
         }},
    };
    const std::filesystem::path unchanged = dir / "unchanged.twk";
    {
        WorkspaceContent content;
        Fill(content.db);
        SaveChanging(content.db, unchanged, [](SentenceDatabase&) {});
    }
    const std::vector<std::vector<BYTE>> expected = SentenceStreams(unchanged);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkspaceContent content;
        Fill(content.db);
        const std::filesystem::path path = dir / "changed.twk";
        SaveChanging(content.db, path, c.change);
        EXPECT_EQ(SentenceStreams(path), expected);
        // The change stays in the document.
        const std::filesystem::path after = dir / "after.twk";
        SaveChanging(content.db, after, [](SentenceDatabase&) {});
        EXPECT_NE(SentenceStreams(after), expected);
    }
}

// Word records an opened workspace keeps undecoded go into the streams as
// they were taken, even when an edit made meanwhile decodes the last of them
// and the document lets go of the bytes they were kept in.
TEST_F(WorkspaceImageTest, RecordsKeptFromAnOpenedWorkspaceOutliveTheirDecodingMeanwhile) {
    const std::filesystem::path first = dir / "first.twk";
    {
        WorkspaceContent content;
        Fill(content.db);
        SaveChanging(content.db, first, [](SentenceDatabase&) {});
    }
    const std::vector<std::vector<BYTE>> expected = SentenceStreams(first);
    WorkspaceContent opened;
    {
        std::shared_ptr<Storage> root;
        ASSERT_EQ(StgOpenStorage(first, kReadRootMode, &root), S_OK);
        ASSERT_TRUE(ReadWorkspaceContent(*root, opened));
    }
    ASSERT_NE(opened.db.GetKeptWordRecords(), nullptr);
    const std::filesystem::path again = dir / "again.twk";
    SaveChanging(opened.db, again, [](SentenceDatabase& db) {
        for (bool source : {true, false})
            db.GetTextStore(source).Replace(0, db.GetTextStore(source).GetLength(), u"new");
    });
    EXPECT_EQ(opened.db.GetKeptWordRecords(), nullptr);
    EXPECT_EQ(SentenceStreams(again), expected);
}

} // namespace
