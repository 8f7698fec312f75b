// A process saving a large workspace over an older one, killed (SIGKILL) at
// random moments of its save: the file on disk is always one whole
// workspace, the old or the new, and it opens.

#include "editor/document/sentencedatabase_testing.h"
#include "editor/document/workerstesting.h"
#include "editor/document/workspacecontent.h"
#include "editor/document/workspacestreamnames.h"
#include "platform/storage/teststorage.h"
#include "platform/testing/tempdir.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

namespace {

using StreamBytes = std::vector<std::vector<BYTE>>;

// About 1.3 MB of text in each file.
constexpr int kSentences = 1000;

// A workspace of `count` sentences of about four hundred characters, each
// marked with `mark`.
void SaveLarge(const std::filesystem::path& path, char16_t mark, int count) {
    WorkspaceContent content;
    std::vector<SentencePair> sentences;
    for (int i = 0; i < count; ++i) {
        std::u16string number;
        for (char c : std::to_string(i))
            number += char16_t(c);
        sentences.emplace_back(u"Sentence " + number + mark + std::u16string(400, u'あ') + u"\r\n",
                               u"文 " + number + mark + std::u16string(250, u'x'));
    }
    Load(content.db, sentences);
    for (int32_t i = 0; i < content.db.GetSentenceCount(); i += 7)
        content.db.GetSentence(i).SetFlags(SentenceInfo::kBookmarked, 0);
    content.names.Add("Standard", 0);
    std::shared_ptr<Storage> root;
    ASSERT_EQ(StgCreateDocfile(path, kCreateRootMode, &root), S_OK);
    WriteWorkspaceContent(*root, content);
}

// Every stream's bytes (none for the engine's, which the content does not
// write); empty when the file does not open.
StreamBytes BytesOf(const std::filesystem::path& path) {
    std::shared_ptr<Storage> root;
    if (FAILED(StgOpenStorage(path, kReadRootMode, &root)))
        return {};
    StreamBytes streams;
    for (const char16_t* name : kWorkspaceStreams) {
        if (name == kEngineInfo3Stream || name == kEngineInfoStream)
            continue;
        streams.emplace_back();
        if (FAILED(ReadWholeStream(*root, name, &streams.back())))
            return {};
    }
    return streams;
}

// The peer saving `source` as `target`, started and past its loading.
class SavingPeer {
public:
    SavingPeer(const std::filesystem::path& source, const std::filesystem::path& target) {
        int out[2];
        if (pipe(out) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            execl(WORKSPACE_SAVE_PEER, WORKSPACE_SAVE_PEER, source.c_str(), target.c_str(),
                  nullptr);
            _exit(127);
        }
        close(out[1]);
        out_ = out[0];
    }
    ~SavingPeer() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            Wait();
        }
        if (out_ >= 0)
            close(out_);
    }
    // Until the peer says it loaded its source.
    bool Loaded() {
        std::string said;
        char c;
        while (said.find('\n') == std::string::npos && read(out_, &c, 1) == 1)
            said += c;
        return said == "loaded\n";
    }
    void Kill() { kill(pid_, SIGKILL); }
    // The exit code, -1 after a signal.
    int Wait() {
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
};

class WorkspaceSaveTest : public WorkersTest {
protected:
    TempDir dir{"workspace-save"};
};

TEST_F(WorkspaceSaveTest, AKilledSaveLeavesTheOldFileOrTheNewWhole) {
    const std::filesystem::path sources[] = {dir / "a.twk", dir / "b.twk"};
    SaveLarge(sources[0], u'A', kSentences);
    SaveLarge(sources[1], u'B', kSentences);
    const StreamBytes versions[] = {BytesOf(sources[0]), BytesOf(sources[1])};
    ASSERT_FALSE(versions[0].empty());
    ASSERT_NE(versions[0], versions[1]);
    const std::filesystem::path target = dir / "target.twk";
    std::filesystem::copy_file(sources[0], target);

    // How long a whole save takes, from the end of the loading.
    auto start = std::chrono::steady_clock::now();
    {
        SavingPeer peer(sources[1], target);
        ASSERT_TRUE(peer.Loaded());
        start = std::chrono::steady_clock::now();
        ASSERT_EQ(peer.Wait(), 0);
    }
    const auto saving = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(BytesOf(target), versions[1]);

    std::mt19937 random(20261214);
    std::uniform_int_distribution<int64_t> moment(
        0, std::chrono::duration_cast<std::chrono::microseconds>(saving).count());
    int current = 1;
    int killedMidway = 0;
    for (int round = 0; round < 100; ++round) {
        SCOPED_TRACE(round);
        const int next = 1 - current;
        SavingPeer peer(sources[next], target);
        ASSERT_TRUE(peer.Loaded());
        // The random moment of the save at which the process dies.
        std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
        peer.Kill();
        killedMidway += peer.Wait() == -1;
        const StreamBytes now = BytesOf(target);
        ASSERT_TRUE(now == versions[current] || now == versions[next])
            << "the file is neither workspace whole";
        current = now == versions[next] ? next : current;
        WorkspaceContent opened;
        std::shared_ptr<Storage> root;
        ASSERT_EQ(StgOpenStorage(target, kReadRootMode, &root), S_OK);
        ASSERT_TRUE(ReadWorkspaceContent(*root, opened));
        EXPECT_EQ(opened.db.GetSentenceCount(), kSentences);
    }
    EXPECT_GT(killedMidway, 0);
    EXPECT_EQ(ErrorLines(), std::vector<std::string>{});
}

} // namespace
