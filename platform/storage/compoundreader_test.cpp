/*
 * Checks the compound file reader on files that WriteCompoundFile makes from small element trees.
 * Each row of kDamages holds a tree, a change to the written bytes and the expected error.
 * DamagedFile writes the tree, applies the change and reads the result, which must give that
 * error, a matching message and no root. The tests named Reader cover unusual files that must
 * still be read, and the limits of depth and sector size. Both sides use the same sector shift,
 * since the reader refuses small sectors it was not told to expect.
 */
#include "platform/storage/compoundreader.h"

#include "platform/storage/compoundfileview.h"
#include "platform/storage/compoundformat.h"
#include "platform/storage/compoundwriter.h"
#include "platform/storage/testtrees.h"

#include <gtest/gtest.h>

#include <functional>

using namespace cfb;

namespace {

// Two large and two small streams and a storage; with 512-byte sectors the
// directory takes two sectors and has one free entry (number 7).
std::shared_ptr<Element> DamageBase() {
    auto root = NewRoot();
    AddStream(*root, u"Big", PatternBytes(10000, 1));
    AddStream(*root, u"Big2", PatternBytes(10000, 2));
    AddStream(*root, u"Small", PatternBytes(200, 3));
    AddStream(*root, u"Small2", PatternBytes(200, 4));
    AddStream(AddStorage(*root, u"Sub"), u"Deep", PatternBytes(50, 5));
    return root;
}

// Storages inside storages, `depth` of them.
std::shared_ptr<Element> NestedTree(int depth) {
    // The stream goes into the innermost storage, so a depth of 0 puts it directly below the root.
    auto root = NewRoot();
    Element* storage = root.get();
    for (int i = 0; i < depth; ++i)
        storage = &AddStorage(*storage, u"Level");
    AddStream(*storage, u"Bottom", {1, 2, 3});
    return root;
}

// A failed write is reported but does not stop the test, which then goes on with whatever the file
// holds.
std::vector<BYTE> Written(const Element& root, int shift) {
    std::vector<BYTE> file;
    EXPECT_EQ(WriteCompoundFile(root, &file, shift), S_OK);
    return file;
}

// The shift goes in as extraSectorShift, so 0 asks for no extra sector size. Tests that only want
// the result code leave `contents` out.
HRESULT Read(const std::vector<BYTE>& file, int shift, std::string* problem,
             CompoundFileContents* contents = nullptr) {
    CompoundFileContents ignored;
    return ReadCompoundFile(file, contents ? contents : &ignored, problem, {shift});
}

// One row of the table. The tree is a function, so it is built when the test runs and not when the
// table is initialized. `problem` is only a part of the reader's message, which leaves the rest of
// its wording free.
struct Damage {
    const char* name;
    int sectorShift;
    std::function<std::shared_ptr<Element>()> tree;
    std::function<void(std::vector<BYTE>&)> damage;
    HRESULT expected;
    const char* problem;
};

// GoogleTest finds this by argument lookup and prints the row's name where it would otherwise dump
// the bytes of the struct.
void PrintTo(const Damage& damage, std::ostream* out) {
    *out << damage.name;
}

uint32_t Start(CompoundFileView& v, const std::u16string& name) {
    return v.EntryU32(v.FindEntry(name), entry::kStartSector);
}

class DamagedFile : public testing::TestWithParam<Damage> {};

TEST_P(DamagedFile, GivesItsError) {
    const Damage& d = GetParam();
    std::vector<BYTE> file = Written(*d.tree(), d.sectorShift);
    d.damage(file);
    std::string problem;
    CompoundFileContents contents;
    EXPECT_EQ(Read(file, d.sectorShift, &problem, &contents), d.expected);
    EXPECT_NE(problem.find(d.problem), std::string::npos) << problem;
    EXPECT_FALSE(contents.root);
}

const Damage kDamages[] = {
    {"FatChainLoops", 9, DamageBase,
     [](auto& f) {
         // The third sector of the chain is linked back to the first. The 10000 bytes need 20
         // sectors of 512, so the reader is still following the chain when it comes round.
         CompoundFileView v(f);
         uint32_t start = Start(v, u"Big");
         v.SetFat(v.Fat(v.Fat(start)), start);
     },
     STG_E_DOCFILECORRUPT, "stream chain loops"},
    {"FatChainsShareASector", 9, DamageBase,
     [](auto& f) {
         CompoundFileView v(f);
         // Both streams have the same size, so each chain is valid by itself; only the double use
         // of its sectors is wrong.
         v.SetEntryU32(v.FindEntry(u"Big2"), entry::kStartSector, Start(v, u"Big"));
     },
     STG_E_DOCFILECORRUPT, "shares a sector"},
    {"FatChainRunsIntoAFreeSector", 9, DamageBase,
     [](auto& f) {
         CompoundFileView v(f);
         // The first sector is marked free while the directory entry still points to it.
         v.SetFat(Start(v, u"Big"), kFreeSector);
     },
     STG_E_DOCFILECORRUPT, "runs into a free"},
    {"FatSectorNumberPastTheEnd", 9, DamageBase,
     [](auto& f) {
         CompoundFileView v(f);
         // The intact file has 46 sectors, so this number lies beyond the file and also beyond the
         // 128 entries of its single FAT sector.
         v.SetFat(Start(v, u"Big"), 100000);
     },
     STG_E_DOCFILECORRUPT, "past the end of the file"},
    {"StartSectorPastTheEnd", 9, DamageBase,
     [](auto& f) {
         CompoundFileView v(f);
         v.SetEntryU32(v.FindEntry(u"Big"), entry::kStartSector, 0x00FFFFFF);
     },
     STG_E_DOCFILECORRUPT, "past the end of the file"},
    {"DirectoryChainLoops", 9, DamageBase,
     [](auto& f) {
         CompoundFileView v(f);
         // The directory takes two sectors, so the link changed here is the one that should end
         // the chain.
         uint32_t first = v.HeaderU32(header::kFirstDirectorySector);
         v.SetFat(v.Fat(first), first);
     },
     STG_E_DOCFILECORRUPT, "directory chain loops"},
    {"MiniFatChainLoops", 9, DamageBase,
     [](auto& f) {
         CompoundFileView v(f);
         // 200 bytes take four mini sectors of 64; the second is linked back to the first, before
         // the stream is complete.
         uint32_t start = Start(v, u"Small");
         v.SetMiniFat(v.MiniFat(start), start);
     },
     STG_E_DOCFILECORRUPT, "small stream chain loops"},
    {"MiniFatChainsShareASector", 9, DamageBase,
     [](auto& f) {
         CompoundFileView v(f);
         v.SetEntryU32(v.FindEntry(u"Small2"), entry::kStartSector, Start(v, u"Small"));
     },
     STG_E_DOCFILECORRUPT, "small stream chain shares a sector"},
    {"DifatChainLoops", 7, [] { return BoundaryTree(1 << 20); },
     [](auto& f) {
         CompoundFileView v(f);
         auto difat = v.DifatSectors();
         // The last four bytes of a DIFAT sector hold the number of the next one, hence the offset
         // 128 - 4 with sectors of 128 bytes. The second sector now leads back to the first, so
         // the tree must be big enough to need two.
         StoreU32(f.data() + v.SectorOffset(difat[1]) + 128 - 4, difat[0]);
     },
     STG_E_DOCFILECORRUPT, "DIFAT chain loops"},
    {"DifatChainEndsEarly", 7, [] { return BoundaryTree(1 << 20); },
     [](auto& f) {
         CompoundFileView v(f);
         // The header still counts the later DIFAT sectors that this cuts off.
         StoreU32(f.data() + v.SectorOffset(v.DifatSectors()[0]) + 128 - 4, kEndOfChain);
     },
     STG_E_DOCFILECORRUPT, "DIFAT chain ends"},
    {"FatSectorListedTwice", 9, DamageBase,
     [](auto& f) {
         CompoundFileView v(f);
         // The written file needs one FAT sector. The count becomes 2 and the second slot of the
         // header's list repeats the first, so the same sector is named twice.
         v.SetHeaderU32(header::kFatSectorCount, 2);
         v.SetHeaderU32(header::kDifat + 4, v.HeaderU32(header::kDifat));
     },
     STG_E_DOCFILECORRUPT, "list of FAT sectors loops"},
    {"AbsurdFatSectorCount", 9, DamageBase,
     [](auto& f) { CompoundFileView(f).SetHeaderU32(header::kFatSectorCount, 0x40000000); },
     STG_E_DOCFILECORRUPT, "FAT sector count"},
    {"DirectoryTreeLoops", 9, DamageBase,
     [](auto& f) {
         CompoundFileView v(f);
         uint32_t sub = v.FindEntry(u"Sub");
         // The storage becomes its own child, which would never end if the reader just descended.
         v.SetEntryU32(sub, entry::kChild, sub);
     },
     STG_E_DOCFILECORRUPT, "directory tree loops"},
    {"DirectoryEntryReachedTwice", 9, DamageBase,
     [](auto& f) {
         CompoundFileView v(f);
         // "Small" already hangs below the root, so it is now reached along two paths without any
         // cycle.
         v.SetEntryU32(v.FindEntry(u"Sub"), entry::kChild, v.FindEntry(u"Small"));
     },
     STG_E_DOCFILECORRUPT, "directory tree loops or shares"},
    {"DirectoryEntryPastTheEnd", 9, DamageBase,
     [](auto& f) { CompoundFileView(f).SetEntryU32(0, entry::kChild, 1000); }, STG_E_DOCFILECORRUPT,
     "past the end of the directory"},
    {"DirectoryTreeReachesAFreeEntry", 9, DamageBase,
     [](auto& f) {
         CompoundFileView v(f);
         // Entries 0 to 6 are in use, which leaves 7 as a slot that exists in the directory but
         // describes nothing.
         v.SetEntryU32(v.FindEntry(u"Deep"), entry::kLeftSibling, 7);
     },
     STG_E_DOCFILECORRUPT, "no storage or stream"},
    {"RootEntryIsNoRoot", 9, DamageBase,
     [](auto& f) {
         CompoundFileView v(f);
         f[v.EntryOffset(0) + entry::kType] = kStorage;
     },
     STG_E_DOCFILECORRUPT, "not the root"},
    {"StoragesNestedTooDeeply", 9, [] { return NestedTree(kMaxStorageDepth + 1); }, [](auto&) {},
     STG_E_DOCFILECORRUPT, "nested too deeply"},
    {"TwoElementsWithOneName", 9, DamageBase,
     [](auto& f) {
         CompoundFileView v(f);
         uint32_t id = v.FindEntry(u"Small2");
         // Turns "Small2" into "small": the sixth character becomes the terminator, the length
         // becomes (5 + 1) * 2 = 12 bytes, and the first letter changes case. It then differs from
         // "Small" only in case, which the format does not count as a difference.
         StoreU16(f.data() + v.EntryOffset(id) + 2 * 5, 0);
         StoreU16(f.data() + v.EntryOffset(id) + entry::kNameLength, 12);
         StoreU16(f.data() + v.EntryOffset(id), u's');
     },
     STG_E_DOCFILECORRUPT, "same name"},
    {"BadNameLength", 9, DamageBase,
     [](auto& f) {
         CompoundFileView v(f);
         // The name field has 64 bytes, terminator included, so 66 is the first even length that
         // does not fit.
         StoreU16(f.data() + v.EntryOffset(v.FindEntry(u"Small")) + entry::kNameLength, 66);
     },
     STG_E_DOCFILECORRUPT, "bad name length"},
    {"AbsurdStreamSize", 9, DamageBase,
     [](auto& f) {
         CompoundFileView v(f);
         // Almost 4 GB, against a chain of 20 sectors that holds 10240 bytes.
         v.SetEntryU32(v.FindEntry(u"Big"), entry::kSize, 0xFFFFFF00);
     },
     STG_E_DOCFILECORRUPT, "stream size exceeds its chain"},
    {"AbsurdStreamSizeVersion4", 12, DamageBase,
     [](auto& f) {
         CompoundFileView v(f);
         // Version 4 uses all 64 bits of the size, so setting this high half adds 2^60 bytes to
         // it.
         v.SetEntryU32(v.FindEntry(u"Big"), entry::kSize + 4, 0x10000000);
     },
     STG_E_DOCFILECORRUPT, "stream size exceeds its chain"},
    {"SmallStreamSizeBeyondItsChain", 9, DamageBase,
     [](auto& f) {
         CompoundFileView v(f);
         // 4000 stays below the cutoff of 4096, so the stream is still looked up in the mini FAT,
         // where its four mini sectors hold 256 bytes.
         v.SetEntryU32(v.FindEntry(u"Small"), entry::kSize, 4000);
     },
     STG_E_DOCFILECORRUPT, "stream size exceeds its chain"},
    {"SmallStreamsWithoutMiniStream", 9, DamageBase,
     [](auto& f) { CompoundFileView(f).SetEntryU32(0, entry::kSize, 0); }, STG_E_DOCFILECORRUPT,
     "without a mini stream"},
    {"TruncatedInHalf", 9, DamageBase, [](auto& f) { f.resize(f.size() / 2); },
     STG_E_DOCFILECORRUPT, "past the end of the file"},
    {"TruncatedInsideTheLastSector", 9, DamageBase, [](auto& f) { f.resize(f.size() - 512 + 100); },
     STG_E_DOCFILECORRUPT, "file ends inside a sector"},
    {"HeaderOnly", 9, DamageBase, [](auto& f) { f.resize(512); }, STG_E_DOCFILECORRUPT,
     "FAT sector count"},
    {"ShorterThanItsHeader", 9, DamageBase, [](auto& f) { f.resize(300); }, STG_E_DOCFILECORRUPT,
     "inside its header"},
    {"NotACompoundFile", 9, DamageBase, [](auto& f) { f[0] = 'P'; }, STG_E_FILEALREADYEXISTS,
     "not a compound file"},
    {"EmptyFile", 9, DamageBase, [](auto& f) { f.clear(); }, STG_E_FILEALREADYEXISTS,
     "not a compound file"},
    {"UnknownVersion", 9, DamageBase,
     [](auto& f) { StoreU16(f.data() + header::kMajorVersion, 5); }, STG_E_INVALIDHEADER,
     "unknown version"},
    {"Version3With4096ByteSectors", 9, DamageBase,
     [](auto& f) { StoreU16(f.data() + header::kSectorShift, 12); }, STG_E_INVALIDHEADER,
     "unknown version"},
    {"OtherMiniStreamCutoff", 9, DamageBase,
     [](auto& f) { CompoundFileView(f).SetHeaderU32(header::kMiniStreamCutoff, 512); },
     STG_E_INVALIDHEADER, "cutoff"},
};

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Table, DamagedFile, testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

// Together with StoragesNestedTooDeeply, which goes one level further, this pins the limit from
// both sides.
TEST(Reader, TakesTheDeepestNestingAllowed) {
    std::string problem;
    EXPECT_EQ(Read(Written(*NestedTree(kMaxStorageDepth), 9), 9, &problem), S_OK) << problem;
}

TEST(Reader, SmallSectorsOnlyWhenAsked) {
    std::vector<BYTE> file = Written(*DamageBase(), 7);
    std::string problem;
    EXPECT_EQ(Read(file, 0, &problem), STG_E_INVALIDHEADER);
    EXPECT_EQ(Read(file, 7, &problem), S_OK);
}

// In version 3 only the low 32 bits of a stream size count. Junk in the high half must change
// neither a stream in regular sectors nor one in the mini stream.
TEST(Reader, IgnoresTheHighHalfOfVersion3StreamSizes) {
    auto tree = DamageBase();
    std::vector<BYTE> file = Written(*tree, 9);
    CompoundFileView v(file);
    for (const char16_t* name : {u"Big", u"Small"})
        v.SetEntryU32(v.FindEntry(name), entry::kSize + 4, 0xDEADBEEF);
    std::string problem;
    CompoundFileContents contents;
    ASSERT_EQ(Read(file, 9, &problem, &contents), S_OK) << problem;
    EXPECT_TRUE(SameElementTrees(*tree, *contents.root));
}

TEST(Reader, TakesALastSectorCutAfterItsData) {
    auto tree = DamageBase();
    std::vector<BYTE> file = Written(*tree, 9);
    // "Big2" moves to new sectors at the end of the file, as other writers
    // lay files out, and the file ends after its last 272 bytes.
    CompoundFileView v(file);
    uint32_t id = v.FindEntry(u"Big2");
    // The header takes the first 512 bytes, so this is the number the next appended sector gets:
    // 46 for a file of 24064 bytes.
    uint32_t first = uint32_t((file.size() - 512) / 512);
    uint32_t sectors = 0;
    for (uint32_t s = v.EntryU32(id, entry::kStartSector); s != kEndOfChain; ++sectors) {
        size_t offset = v.SectorOffset(s);
        file.insert(file.end(), file.begin() + offset, file.begin() + offset + 512);
        // The link must be read before the entry is marked free, or the rest of the old chain
        // would be lost.
        uint32_t next = v.Fat(s);
        v.SetFat(s, kFreeSector);
        s = next;
    }
    // The 20 copies become sectors 46 to 65, linked in order. The single FAT sector has 128
    // entries, so the FAT need not grow.
    for (uint32_t i = 0; i < sectors; ++i)
        v.SetFat(first + i, i + 1 < sectors ? first + i + 1 : kEndOfChain);
    v.SetEntryU32(id, entry::kStartSector, first);
    // 10000 is 19 * 512 + 272, so the last sector keeps its 272 bytes of data and loses the 240
    // bytes of padding.
    file.resize(file.size() - 512 + 10000 % 512);
    std::string problem;
    CompoundFileContents contents;
    ASSERT_EQ(Read(file, 9, &problem, &contents), S_OK) << problem;
    EXPECT_TRUE(SameElementTrees(*tree, *contents.root));
}

TEST(Reader, TakesAnyValidSiblingTree) {
    // A degenerate tree: every entry hangs to the right of the one before,
    // all of them black, as some writers leave it.
    auto tree = DamageBase();
    std::vector<BYTE> file = Written(*tree, 9);
    CompoundFileView v(file);
    std::vector<uint32_t> order;
    // The format's order puts shorter names first and equal lengths by letter. The list must
    // follow it, because a chain of right siblings is a search tree only when its names ascend.
    for (const char16_t* name : {u"Big", u"Sub", u"Big2", u"Small", u"Small2"})
        order.push_back(v.FindEntry(name));
    v.SetEntryU32(0, entry::kChild, order[0]);
    for (size_t i = 0; i < order.size(); ++i) {
        file[v.EntryOffset(order[i]) + entry::kColor] = kBlack;
        // The links of the balanced tree the writer made must go, or entries would be reached
        // twice. "Deep" hangs below "Sub" by its child link and is not touched.
        v.SetEntryU32(order[i], entry::kLeftSibling, kNoStream);
        v.SetEntryU32(order[i], entry::kRightSibling,
                      i + 1 < order.size() ? order[i + 1] : kNoStream);
    }
    std::string problem;
    CompoundFileContents contents;
    ASSERT_EQ(Read(file, 9, &problem, &contents), S_OK) << problem;
    EXPECT_TRUE(SameElementTrees(*tree, *contents.root));
}

} // namespace
