// Our compound files read by other implementations (libgsf's gsf, libolecf's
// olecfexport, Python's olefile), and theirs read by us. The tools come from
// scripts/install-deps; a missing tool fails the test, it is not skipped.
// libolecf only reads, and olefile only rewrites streams in place (same
// size), so files written by other programs come from gsf and olefile.

#include "platform/storage/compoundwriter.h"
#include "platform/storage/testprocess.h"
#include "platform/storage/teststorage.h"
#include "platform/storage/testtrees.h"
#include "platform/testing/tempdir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>

namespace {

const char kPython[] = "/usr/bin/python3";

using StreamMap = std::map<std::string, std::vector<BYTE>>;

std::string Utf8(const std::u16string& text) {
    return std::filesystem::path(text).string();
}

void CollectStreams(const Element& storage, const std::string& prefix, StreamMap* streams) {
    for (const auto& [name, child] : storage.children) {
        std::string path = prefix + Utf8(name);
        if (child->IsStorage())
            CollectStreams(*child, path + "/", streams);
        else
            EXPECT_EQ(child->data.ReadAll(&(*streams)[path]), S_OK);
    }
}

// Every stream of a tree by its path, with '/' between storage names.
StreamMap StreamsOf(const Element& root) {
    StreamMap streams;
    CollectStreams(root, "", &streams);
    return streams;
}

std::vector<BYTE> FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteFile(const std::filesystem::path& path, const std::vector<BYTE>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The boundary sizes, a stream large enough for the DIFAT, a storage and a
// Japanese name.
std::shared_ptr<Element> InteropTree() {
    auto root = BoundaryTree((size_t(8) << 20) + 1);
    root->children.at(u"Inner")->clsid = {};
    AddStream(*root, u"訳文テキスト", PatternBytes(300, 40));
    return root;
}

// Writes a Python program that exports every stream of a compound file as
// files below a folder, by the same paths.
const char kOlefileExport[] = R"(
import os, sys, olefile
ole = olefile.OleFileIO(sys.argv[1])
for entry in ole.listdir(streams=True, storages=False):
    target = os.path.join(sys.argv[2], *entry)
    os.makedirs(os.path.dirname(target), exist_ok=True)
    with open(target, 'wb') as out:
        out.write(ole.openstream(entry).read())
)";

class Interop : public testing::Test {
protected:
    void SetUp() override {
        for (auto [tool, package] :
             {std::pair{"gsf", "libgsf-bin"}, std::pair{"olecfexport", "libolecf-utils"}}) {
            ASSERT_TRUE(ProgramExists(tool))
                << tool << " is missing: run scripts/install-deps (package " << package << ")";
        }
        ASSERT_EQ(RunProgram({kPython, "-c", "import olefile"}).exitCode, 0)
            << "olefile is missing: run scripts/install-deps (package python3-olefile)";
    }

    // Our file of the interop tree.
    std::filesystem::path WriteOurs(const Element& tree) {
        std::filesystem::path path = dir_ / "ours.cfb";
        EXPECT_EQ(SaveTree(tree, path), S_OK);
        return path;
    }

    // Every stream file below a folder, by its path in the folder.
    StreamMap FilesBelow(const std::filesystem::path& folder, const std::string& leaf = "") {
        StreamMap files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            if (!entry.is_regular_file())
                continue;
            std::filesystem::path relative = std::filesystem::relative(entry.path(), folder);
            if (!leaf.empty()) {
                if (relative.filename() != leaf)
                    continue;
                relative = relative.parent_path();
            }
            files[relative.string()] = FileBytes(entry.path());
        }
        return files;
    }

    TempDir dir_;
};

TEST_F(Interop, GsfReadsOurFiles) {
    auto tree = InteropTree();
    auto path = WriteOurs(*tree);
    StreamMap expected = StreamsOf(*tree);
    ProgramResult list = RunProgram({"gsf", "list", path.string()});
    ASSERT_EQ(list.exitCode, 0);
    for (const auto& [name, bytes] : expected) {
        EXPECT_NE(list.output.find(name), std::string::npos) << name;
        ProgramResult cat = RunProgram({"gsf", "cat", path.string(), name});
        EXPECT_EQ(cat.exitCode, 0) << name;
        EXPECT_TRUE(cat.output == std::string(bytes.begin(), bytes.end())) << name;
    }
}

TEST_F(Interop, OlecfReadsOurFiles) {
    auto tree = InteropTree();
    auto path = WriteOurs(*tree);
    std::filesystem::path target = dir_ / "olecf";
    ASSERT_EQ(RunProgram({"olecfexport", "-t", target.string(), path.string()}).exitCode, 0);
    // olecfexport puts ".export" after the target's name.
    std::filesystem::path exported = dir_ / "olecf.export";
    ASSERT_TRUE(std::filesystem::is_directory(exported));
    StreamMap streams = FilesBelow(exported, "StreamData.bin");
    for (const auto& [name, bytes] : StreamsOf(*tree)) {
        ASSERT_TRUE(streams.count(name)) << name;
        EXPECT_TRUE(streams[name] == bytes) << name;
    }
}

TEST_F(Interop, OlefileReadsOurFiles) {
    auto tree = InteropTree();
    auto path = WriteOurs(*tree);
    std::filesystem::path exported = dir_ / "olefile";
    ASSERT_EQ(
        RunProgram({kPython, "-c", kOlefileExport, path.string(), exported.string()}).exitCode, 0);
    EXPECT_TRUE(FilesBelow(exported) == StreamsOf(*tree));
}

TEST_F(Interop, OlefileReadsOurVersion4Files) {
    auto tree = BoundaryTree(100000);
    std::vector<BYTE> file;
    ASSERT_EQ(WriteCompoundFile(*tree, &file, 12), S_OK);
    std::filesystem::path path = dir_ / "v4.cfb";
    WriteFile(path, file);
    std::filesystem::path exported = dir_ / "olefile";
    ASSERT_EQ(
        RunProgram({kPython, "-c", kOlefileExport, path.string(), exported.string()}).exitCode, 0);
    EXPECT_TRUE(FilesBelow(exported) == StreamsOf(*tree));
}

TEST_F(Interop, WeReadFilesGsfWrites) {
    auto tree = InteropTree();
    StreamMap expected = StreamsOf(*tree);
    std::filesystem::path source = dir_ / "source";
    std::vector<std::string> command{"gsf", "createole", (dir_ / "gsf.cfb").string()};
    for (const auto& [name, bytes] : expected)
        WriteFile(source / name, bytes);
    for (const auto& entry : std::filesystem::directory_iterator(source))
        command.push_back(entry.path().string());
    ASSERT_EQ(RunProgram(command).exitCode, 0);
    std::shared_ptr<Element> back;
    ASSERT_EQ(LoadTree(dir_ / "gsf.cfb", &back), S_OK);
    EXPECT_TRUE(StreamsOf(*back) == expected);
}

TEST_F(Interop, WeReadStreamsOlefileRewrites) {
    auto tree = InteropTree();
    auto path = WriteOurs(*tree);
    // olefile can only write a stream again with as many bytes as it has.
    const char rewrite[] = R"(
import sys, olefile
ole = olefile.OleFileIO(sys.argv[1], write_mode=True)
for name in sys.argv[2:]:
    size = ole.get_size(name)
    ole.write_stream(name, bytes((i * 7 + 3) % 256 for i in range(size)))
ole.close()
)";
    ASSERT_EQ(
        RunProgram({kPython, "-c", rewrite, path.string(), "StreamD", "StreamH", "Inner/Large"})
            .exitCode,
        0);
    std::shared_ptr<Element> back;
    ASSERT_EQ(LoadTree(path, &back), S_OK);
    StreamMap expected = StreamsOf(*tree);
    for (const char* name : {"StreamD", "StreamH", "Inner/Large"}) {
        for (size_t i = 0; i < expected[name].size(); ++i)
            expected[name][i] = BYTE((i * 7 + 3) % 256);
    }
    EXPECT_TRUE(StreamsOf(*back) == expected);
}

} // namespace
