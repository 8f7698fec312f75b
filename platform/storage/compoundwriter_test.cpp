/*
 * Builds element trees in memory, writes them with WriteCompoundFile and checks the bytes in two
 * ways: by reading them back into a tree to compare with the first, and by looking at single
 * header and directory fields through CompoundFileView. One parameterized test repeats the
 * comparison for several sector sizes; the rest look at an empty root, refused input, kept
 * metadata and the shape of the sibling trees. The files exist only as byte vectors.
 */
#include "platform/storage/compoundwriter.h"

#include "platform/storage/compoundfileview.h"
#include "platform/storage/compoundformat.h"
#include "platform/storage/compoundreader.h"
#include "platform/storage/testtrees.h"

#include <gtest/gtest.h>

using namespace cfb;

namespace {

// A failed read is reported with the reader's own text but does not end the test, so a caller that
// goes on to use the tree first has to assert that there is a root.
CompoundFileContents ReadBack(const std::vector<BYTE>& file, int shift) {
    CompoundFileContents contents;
    std::string problem;
    EXPECT_EQ(ReadCompoundFile(file, &contents, &problem, {shift}), S_OK) << problem;
    return contents;
}

struct RoundTrip {
    const char* name;
    int sectorShift;
    size_t largeSize;
    uint32_t minDifatSectors; // 0: none at all
};

class WriterRoundTrip : public testing::TestWithParam<RoundTrip> {};

TEST_P(WriterRoundTrip, ReadsBackEveryBoundarySize) {
    const RoundTrip& p = GetParam();
    auto tree = BoundaryTree(p.largeSize);
    std::vector<BYTE> file;
    ASSERT_EQ(WriteCompoundFile(*tree, &file, p.sectorShift), S_OK);

    CompoundFileContents back = ReadBack(file, p.sectorShift);
    ASSERT_TRUE(back.root);
    EXPECT_TRUE(SameElementTrees(*tree, *back.root));
    EXPECT_EQ(back.majorVersion, p.sectorShift == 12 ? 4 : 3);
    EXPECT_EQ(back.sectorShift, p.sectorShift);
    CompoundFileView view(file);
    // Zero is checked exactly, so a DIFAT sector added without need fails too; other values are
    // only a lower bound.
    uint32_t difatSectors = view.HeaderU32(header::kDifatSectorCount);
    if (p.minDifatSectors == 0) {
        EXPECT_EQ(difatSectors, 0u);
    } else {
        EXPECT_GE(difatSectors, p.minDifatSectors);
    }
}

// The header itself lists 109 FAT sectors. With 512-byte sectors each maps 128 sectors or 64 KB,
// so together they reach 7143424 bytes: 3 MB fits, while 8 MB and one byte needs a DIFAT sector.
// With 256-byte sectors the reach is 1785856 bytes, well above 300000.
INSTANTIATE_TEST_SUITE_P(SectorSizes, WriterRoundTrip,
                         testing::Values(
                             // 128-byte sectors: 109 FAT sectors map only 436 KB, so 1 MB needs
                             // five DIFAT sectors.
                             RoundTrip{"Sectors128", 7, 1 << 20, 5},
                             RoundTrip{"Sectors256", 8, 300000, 0},
                             RoundTrip{"Version3", 9, 3 << 20, 0},
                             RoundTrip{"Version3WithDifat", 9, (8 << 20) + 1, 1},
                             RoundTrip{"Version4", 12, 3 << 20, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Writer, EmptyRootHasNoMiniStream) {
    std::vector<BYTE> file;
    ASSERT_EQ(WriteCompoundFile(*NewRoot(), &file), S_OK);
    EXPECT_EQ(file.size(), 512u * 3); // header, FAT, directory
    CompoundFileView view(file);
    // Entry 0 is the root, whose start sector leads to the bytes of the small streams; without
    // any, the chain has to be empty rather than point at a sector.
    EXPECT_EQ(view.EntryU32(0, entry::kStartSector), kEndOfChain);
    EXPECT_EQ(view.HeaderU32(header::kFirstMiniFatSector), kEndOfChain);
    EXPECT_TRUE(ReadBack(file, 9).root->children.empty());
}

TEST(Writer, RefusesWhatTheFormatCannotHold) {
    auto root = NewRoot();
    // One code unit over the limit of 31.
    AddStream(*root, std::u16string(32, u'x'), {});
    std::vector<BYTE> file;
    EXPECT_EQ(WriteCompoundFile(*root, &file), STG_E_INVALIDNAME);
    // One below 7, the smallest shift allowed.
    EXPECT_EQ(WriteCompoundFile(*NewRoot(), &file, 6), STG_E_INVALIDPARAMETER);
}

TEST(Writer, KeepsClassIdsStateBitsAndTimes) {
    auto root = NewRoot();
    Element& storage = AddStorage(*root, u"Storage");
    // Every byte differs, so bytes swapped or shifted on the way would show.
    storage.clsid = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    storage.stateBits = 0x55;
    storage.creationTime = 0x01D0000012345678;
    storage.modifiedTime = 0x01D0000087654321;
    std::vector<BYTE> file;
    ASSERT_EQ(WriteCompoundFile(*root, &file), S_OK);
    EXPECT_TRUE(SameElementTrees(*root, *ReadBack(file, 9).root));
}

// Walks a written sibling tree: in name order, a black root, no red entry
// under a red one, and the same number of black entries on every path.
// Returns the black height; appends the names in order.
int CheckSiblingTree(const CompoundFileView& view, uint32_t id, bool parentRed,
                     std::vector<std::u16string>* names) {
    // A missing child counts as one black entry, so a lone black entry has height 2.
    if (id == kNoStream)
        return 1;
    // The colour is a single byte; the mask drops its neighbours from the 32-bit read.
    bool red = (view.EntryU32(id, entry::kColor) & 0xFF) == kRed;
    EXPECT_FALSE(red && parentRed) << "red entry under a red one";
    // Left subtree, own name, right subtree: visited this way, a correct search tree yields its
    // names in rising order.
    int left = CheckSiblingTree(view, view.EntryU32(id, entry::kLeftSibling), red, names);
    names->push_back(view.EntryName(id));
    int right = CheckSiblingTree(view, view.EntryU32(id, entry::kRightSibling), red, names);
    EXPECT_EQ(left, right) << "paths with different numbers of black entries";
    return left + (red ? 0 : 1);
}

TEST(Writer, SiblingTreesAreRedBlackTreesInNameOrder) {
    // Counts of 3, 7 and 15 fill a tree completely; 8, 16 and 17 start a new level, where
    // colouring is easiest to get wrong.
    for (int count : {0, 1, 2, 3, 4, 5, 6, 7, 8, 15, 16, 17, 40}) {
        SCOPED_TRACE(count);
        auto root = NewRoot();
        // The length follows i % 3 and the letter i / 3, so no two names are equal even when case
        // is ignored: 0 gives "A", 1 gives "aa", 2 gives "AAA", 3 gives "b".
        for (int i = 0; i < count; ++i) {
            // Mixed case and lengths: the order is by length, then by capitals.
            std::u16string name(size_t(1 + i % 3), char16_t(i % 2 ? u'a' + i / 3 : u'A' + i / 3));
            AddStream(*root, name, {});
        }
        std::vector<BYTE> file;
        ASSERT_EQ(WriteCompoundFile(*root, &file), S_OK);
        CompoundFileView view(file);
        uint32_t top = view.EntryU32(0, entry::kChild);
        if (top != kNoStream) {
            // The walk below starts with parentRed false and would accept a red top, so its colour
            // is checked here.
            EXPECT_EQ(view.EntryU32(top, entry::kColor) & 0xFF, kBlack);
        }
        std::vector<std::u16string> names;
        CheckSiblingTree(view, top, false, &names);
        ASSERT_EQ(names.size(), size_t(count));
        for (size_t i = 1; i < names.size(); ++i)
            EXPECT_LT(CompareElementNames(names[i - 1], names[i]), 0);
    }
}

} // namespace
