// The ten word arrays of a sentence and the records they describe, with
// the arrays as engines and scripts pass them.

#include "addinhelper/wordarrays.h"

#include "platform/com/comvariant.h"
#include "platform/com/safearray.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Values = std::vector<LONG>;

// A one-dimensional array of `vt` elements holding the values.
ComVariant arrayOf(VARTYPE vt, const Values& values) {
    // The vector's lower bound is 0, so the loop index serves both as position in the list and as
    // array index.
    SAFEARRAY* array = SafeArrayCreateVector(vt, 0, ULONG(values.size()));
    for (LONG i = 0; i < LONG(values.size()); ++i) {
        LONG value = values[size_t(i)];
        // SafeArrayPutElement reads as many bytes as the element type has, so each type needs a
        // source variable of its own: a SHORT for VT_I2, a whole VARIANT for VT_VARIANT, and the
        // LONG itself for the 32-bit types.
        SHORT small = SHORT(value);
        ComVariant element(value);
        void* put = vt == VT_VARIANT ? static_cast<void*>(&element)
                    : vt == VT_I2    ? static_cast<void*>(&small)
                                     : static_cast<void*>(&value);
        // The element is copied into the array, so the locals it points at may end with this pass
        // of the loop.
        SafeArrayPutElement(array, &i, put);
    }
    ComVariant v;
    // The type is the array flag with the element type, such as VT_ARRAY | VT_I2, which is what
    // the reader goes by.
    v.vt = VT_ARRAY | vt;
    v.parray = array;
    return v;
}

// Two words: shared entries {7, 2} and {9, 1}, source words
// {0,2,5,0} and {3,1,6,1}, target words {0,1,8,1} and {2,2,9,0}.
const std::vector<Values> kExample{{7, 9}, {2, 1}, {0, 3}, {2, 1}, {5, 6},
                                   {0, 1}, {0, 2}, {1, 2}, {8, 9}, {1, 0}};

std::vector<ComVariant> arraysOf(VARTYPE vt, const std::vector<Values>& lists) {
    std::vector<ComVariant> arrays;
    for (const Values& list : lists)
        arrays.push_back(arrayOf(vt, list));
    return arrays;
}

// The pointers borrow from the vector, which needs at least ten elements and must outlive them. A
// temporary passed inside one call expression lives until that call is over.
std::array<const VARIANT*, 10> in(const std::vector<ComVariant>& arrays) {
    std::array<const VARIANT*, 10> pointers{};
    for (size_t i = 0; i < 10; ++i)
        pointers[i] = &arrays[i];
    return pointers;
}

class WordArraysByType : public testing::TestWithParam<VARTYPE> {};

// Each word is matched to its shared entry by the last array of its group. Target word {2, 2}
// names entry 0, so it lands in the first record although it is the second word given.
TEST_P(WordArraysByType, GiveTheRecordsOfTheWorkedExampleAndTheSameArraysBack) {
    std::vector<WordAlignmentRecord> records;
    ASSERT_EQ(ReadWordArraysToRecords(records, in(arraysOf(GetParam(), kExample))), S_OK);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].srcRanges, (std::vector<WordRange>{{0, 2}}));
    EXPECT_EQ(records[0].trgRanges, (std::vector<WordRange>{{2, 2}}));
    EXPECT_EQ(records[0].GetEntryValues(), (SharedWordEntry{7, 2, 5, 9}));
    EXPECT_EQ(records[1].srcRanges, (std::vector<WordRange>{{3, 1}}));
    EXPECT_EQ(records[1].trgRanges, (std::vector<WordRange>{{0, 1}}));
    EXPECT_EQ(records[1].GetEntryValues(), (SharedWordEntry{9, 1, 6, 8}));

    std::array<ComVariant, 10> written;
    std::array<VARIANT*, 10> out{};
    for (size_t i = 0; i < 10; ++i)
        out[i] = &written[i];
    ASSERT_EQ(WriteWordRecordsToArrays(records, out), S_OK);
    // The target arrays come back in record order, not in the order given: starts {0, 2} with
    // entries {1, 0} return as {2, 0} with {0, 1}. The first six arrays are unchanged, since their
    // words were already in that order.
    const std::vector<Values> expected{{7, 9}, {2, 1}, {0, 3}, {2, 1}, {5, 6},
                                       {0, 1}, {2, 0}, {2, 1}, {9, 8}, {0, 1}};
    for (size_t i = 0; i < 10; ++i) {
        // The written type is the same whichever element type was read.
        ASSERT_EQ(written[i].vt, VT_ARRAY | VT_UI4) << i;
        const std::vector<uint32_t> values = ReadWordArray(written[i]);
        EXPECT_EQ(Values(values.begin(), values.end()), expected[i]) << "array " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(ElementTypes, WordArraysByType,
                         testing::Values(VT_UI4, VT_I4, VT_I2, VT_VARIANT));

TEST(WordArrays, DropWordsOfNoEntryAndKeepEntriesWithoutWords) {
    std::vector<Values> lists = kExample;
    // The first source word now names entry 5 while only entries 0 and 1 exist, so entry 0 is left
    // without a source range.
    lists[5] = {5, 1};
    std::vector<WordAlignmentRecord> records;
    ASSERT_EQ(ReadWordArraysToRecords(records, in(arraysOf(VT_UI4, lists))), S_OK);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_TRUE(records[0].srcRanges.empty());
    EXPECT_EQ(records[1].srcRanges, (std::vector<WordRange>{{3, 1}}));
}

TEST(WordArrays, RefuseMalformedArraysAndKeepTheRecords) {
    struct Case {
        const char* name;
        std::function<void(std::vector<ComVariant>&)> spoil;
    };
    const std::vector<Case> cases{
        {"source arrays of 3, 3, 3 and 2 elements",
         [](auto& a) {
             // The four source arrays form one group and must agree in length; here only the last
             // is one short.
             a[2] = arrayOf(VT_UI4, {0, 1, 2});
             a[3] = arrayOf(VT_UI4, {0, 1, 2});
             a[4] = arrayOf(VT_UI4, {0, 1, 2});
             a[5] = arrayOf(VT_UI4, {0, 1});
         }},
        {"shared arrays of different lengths", [](auto& a) { a[1] = arrayOf(VT_UI4, {2}); }},
        {"a plain long", [](auto& a) { a[6] = ComVariant(LONG(4)); }},
        {"an empty VARIANT", [](auto& a) { a[9] = ComVariant(); }},
        {"a text", [](auto& a) { a[0] = ComVariant(std::u16string_view(u"7")); }},
        {"a text element",
         [](auto& a) {
             a[0] = arrayOf(VT_VARIANT, {7, 9});
             // Only element 1 becomes text, so the array starts with a good number and has to be
             // refused part way through.
             LONG at = 1;
             ComVariant word(std::u16string_view(u"nine"));
             SafeArrayPutElement(a[0].parray, &at, &word);
         }},
    };
    for (const Case& c : cases) {
        std::vector<ComVariant> arrays = arraysOf(VT_UI4, kExample);
        c.spoil(arrays);
        // The good arrays would give two records, so a size of one afterwards shows that the old
        // record was not replaced.
        std::vector<WordAlignmentRecord> records{
            WordAlignmentRecord({{1, 1}}, {{2, 2}}, 3, 4, 5, 6)};
        EXPECT_EQ(ReadWordArraysToRecords(records, in(arrays)), E_INVALIDARG) << c.name;
        EXPECT_EQ(records.size(), 1u) << c.name;
    }
}

} // namespace
