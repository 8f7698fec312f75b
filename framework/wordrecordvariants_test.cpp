#include "framework/wordrecordvariants.h"

#include "framework/wordrecordstesting.h"
#include "platform/com/arrayvalues.h"
#include "platform/com/combstr.h"
#include "platform/com/comvariant.h"
#include "platform/com/dispatchobject.h"
#include "platform/com/hresultexception.h"
#include "platform/com/safearray.h"
#include "platform/engine/standin/standinclasses.h"
#include "platform/engine/standin/standintesting.h"
#include "platform/engine/translationengine.h"
#include "platform/engine/translationengineinfo.h"
#include "platform/engine/translationenginelocator.h"
#include "platform/engine/translationprogress.h"
#include "platform/engine/translationsink.h"
#include "platform/engine/translationsource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

namespace {

ComVariant ArrayOf(VARTYPE vt, const std::vector<int32_t>& values, LONG lowerBound = 0) {
    SAFEARRAY* array = SafeArrayCreateVector(vt, lowerBound, static_cast<ULONG>(values.size()));
    for (size_t i = 0; i < values.size(); ++i) {
        // Indices count from the array's own lower bound: {-1, 8} with a bound of 5 lands at 5 and
        // 6.
        LONG index = lowerBound + static_cast<LONG>(i);
        LONG value = values[i];
        SHORT shortValue = static_cast<SHORT>(value);
        // The call copies as many bytes as an element has, so a 2-byte array is given the address
        // of a SHORT and the 4-byte types that of the LONG.
        SafeArrayPutElement(array, &index, vt == VT_I2 ? static_cast<void*>(&shortValue) : &value);
    }
    ComVariant v;
    v.vt = VT_ARRAY | vt;
    v.parray = array;
    return v;
}

// Ten arrays the way an engine gives them, one table row per array.
struct TenArrays : WordRecordArrays {
    explicit TenArrays(const std::array<std::vector<int32_t>, kWordRecordArrayCount>& values,
                       VARTYPE vt = VT_UI4) {
        for (size_t i = 0; i < arrays.size(); ++i) {
            arrays[i] = ArrayOf(vt, values[i]);
        }
    }
};

// Both readings refuse alike; the copy leaves what it was to fill.
HRESULT FailureOf(const ConstWordRecordVariants& in) {
    // S_OK stands for arrays that were accepted, so a malformed case that gets through fails the
    // caller's comparison.
    HRESULT refused = S_OK;
    try {
        WordRecordsFromVariants(in);
    } catch (const HResultException& e) {
        refused = e.hr();
    }
    WordRecordColumns columns;
    // One record without words, holding DictID 1 and DictWordLen 2, is what a refused copy has to
    // leave behind.
    columns.Resize(1, 0, 0);
    columns.Column(0)[0] = 1;
    columns.Column(1)[0] = 2;
    HRESULT copyRefused = S_OK;
    try {
        WordRecordColumnsFromVariants(in, columns);
    } catch (const HResultException& e) {
        copyRefused = e.hr();
    }
    EXPECT_EQ(copyRefused, refused);
    if (FAILED(copyRefused)) {
        std::vector<RecordValues> kept = {{{}, {}, {1, 2, 0, 0}}};
        std::vector<WordAlignmentRecord> records;
        UnflattenWordRecords(columns, records);
        EXPECT_EQ(ValuesOf(records), kept);
    }
    return refused;
}

std::vector<RecordValues> CopiedAndUnflattened(const ConstWordRecordVariants& in) {
    WordRecordColumns columns;
    WordRecordColumnsFromVariants(in, columns);
    std::vector<WordAlignmentRecord> records;
    UnflattenWordRecords(columns, records);
    return ValuesOf(records);
}

// Read down the columns: the first gives DictID 7, DictWordLen 2, a source word at 0 of length 3
// and part of speech 10, and a target word at 0 of length 5 and part of speech 20. The 0 and 1 in
// rows 5 and 9, counted from 0, put each word into the first or second record.
const std::array<std::vector<int32_t>, kWordRecordArrayCount> kTwoWords = {{
    {7, 8},
    {2, 3},
    {0, 4},
    {3, 5},
    {10, 11},
    {0, 1},
    {0, 6},
    {5, 2},
    {20, 21},
    {0, 1},
}};

const std::vector<RecordValues> kTwoWordRecords = {
    {{{0, 3}}, {{0, 5}}, {7, 2, 10, 20}},
    {{{4, 5}}, {{6, 2}}, {8, 3, 11, 21}},
};

TEST(WordRecordVariants, RecordsGoOutAsTenUI4ArraysAndComeBack) {
    std::array<VARIANT, kWordRecordArrayCount> out;
    WordRecordVariants outs;
    for (size_t i = 0; i < out.size(); ++i) {
        std::memset(&out[i], 0xCD, sizeof(VARIANT)); // an out parameter holds garbage
        outs[i] = &out[i];
    }
    WordRecordsToVariants(RecordsOf(kTwoWordRecords), outs);
    ConstWordRecordVariants in;
    for (size_t i = 0; i < out.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(out[i].vt, VT_ARRAY | VT_UI4);
        ASSERT_EQ(SafeArrayGetDim(out[i].parray), 1u);
        // Starting from -1 keeps a failed SafeArrayGetLBound from passing as a bound of 0.
        LONG lower = -1;
        SafeArrayGetLBound(out[i].parray, 1, &lower);
        EXPECT_EQ(lower, 0);
        EXPECT_EQ(SafeArrayElementCount(out[i].parray), 2u);
        in[i] = &out[i];
    }
    EXPECT_EQ(ValuesOf(WordRecordsFromVariants(in)), kTwoWordRecords);
    EXPECT_EQ(CopiedAndUnflattened(in), kTwoWordRecords);
    // A plain VARIANT has no destructor, so the arrays made for the out parameters are destroyed
    // here.
    for (VARIANT& v : out) {
        VariantClear(&v);
    }
}

TEST(WordRecordVariants, NoRecordsAreTenEmptyArrays) {
    WordRecordArrays out;
    WordRecordsToVariants({}, out.Out());
    for (const ComVariant& v : out.arrays) {
        // No records still means real arrays of the usual type, not VT_EMPTY, which the reading
        // below accepts.
        EXPECT_EQ(v.vt, VT_ARRAY | VT_UI4);
        EXPECT_EQ(SafeArrayElementCount(v.parray), 0u);
    }
    EXPECT_TRUE(WordRecordsFromVariants(out.In()).empty());
}

TEST(WordRecordVariants, ArraysAreReadBitForBitWhateverTheirType) {
    TenArrays signedArrays(kTwoWords, VT_I4);
    // DictID -1 has the bits of 0xFFFFFFFF, and the bound of 5 shows that elements are matched by
    // position: 8, at index 6, still belongs to the second record.
    signedArrays.arrays[0] = ArrayOf(VT_I4, {-1, 8}, 5);
    auto records = ValuesOf(WordRecordsFromVariants(signedArrays.In()));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].entry.DictID, 0xFFFFFFFFu);
    EXPECT_EQ(records[1], kTwoWordRecords[1]);
    EXPECT_EQ(CopiedAndUnflattened(signedArrays.In()), records);

    TenArrays byReference(kTwoWords);
    SAFEARRAY* dictIDs = byReference.arrays[0].parray;
    ComVariant reference;
    reference.vt = VT_ARRAY | VT_UI4 | VT_BYREF;
    // The reference points at the local dictIDs, which must therefore outlive both readings, while
    // the array itself still belongs to byReference.
    reference.pparray = &dictIDs;
    ConstWordRecordVariants in = byReference.In();
    in[0] = &reference;
    EXPECT_EQ(ValuesOf(WordRecordsFromVariants(in)), kTwoWordRecords);
    EXPECT_EQ(CopiedAndUnflattened(in), kTwoWordRecords);
}

TEST(WordRecordVariants, MalformedArraysAreRefusedAndLeftAsTheyWere) {
    struct Case {
        const char* name;
        size_t which;
        ComVariant replacement;
    };
    ComVariant nullArray;
    nullArray.vt = VT_ARRAY | VT_UI4;
    ComVariant twoDimensions;
    // Two by one elements make 8 bytes, the same as the DictWordLen array, so only the number of
    // dimensions can get this one refused.
    SAFEARRAYBOUND bounds[2] = {{2, 0}, {1, 0}};
    twoDimensions.vt = VT_ARRAY | VT_UI4;
    twoDimensions.parray = SafeArrayCreate(VT_UI4, 2, bounds);
    // The untouched arrays hold two elements of 4 bytes, 8 bytes in all. The replacements of the
    // wrong size hold 4 bytes for one element, 12 for three, and 4 again for two 2-byte elements,
    // where the element count alone would match.
    const Case cases[] = {
        {"DictWordLen one shorter", 1, ArrayOf(VT_UI4, {2})},
        {"a source array longer", 4, ArrayOf(VT_UI4, {10, 11, 12})},
        {"a target array shorter", 9, ArrayOf(VT_UI4, {0})},
        {"not an array", 3, ComVariant(LONG{3})},
        {"a null array", 6, nullArray},
        {"two dimensions", 0, twoDimensions},
        {"2-byte elements", 2, ArrayOf(VT_I2, {0, 4})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TenArrays arrays(kTwoWords);
        arrays.arrays[c.which] = c.replacement;
        std::array<VARIANT, kWordRecordArrayCount> before;
        for (size_t i = 0; i < before.size(); ++i) {
            // This copies the VARIANT's own bytes with the array pointer, not the array, so before
            // owns nothing and must not be cleared.
            before[i] = arrays.arrays[i];
        }
        EXPECT_EQ(FailureOf(arrays.In()), E_INVALIDARG);
        for (size_t i = 0; i < before.size(); ++i) {
            EXPECT_EQ(std::memcmp(&before[i], &arrays.arrays[i], sizeof(VARIANT)), 0);
            if ((arrays.arrays[i].vt & VT_ARRAY) != 0 && arrays.arrays[i].parray != nullptr) {
                // SafeArrayAccessData raises cLocks, and a count left above 0 would make a later
                // SafeArrayDestroy fail.
                EXPECT_EQ(arrays.arrays[i].parray->cLocks, 0u) << "array " << i << " left accessed";
            }
        }
    }
}

} // namespace

namespace {

// Hands the engine one text and keeps the ten arrays of every sentence it
// writes back.
class ArraySink
    : public DispatchObject<ITranslationSource, IFancyTranslationSink, ISimplrEzurelationProgress> {
public:
    explicit ArraySink(std::u16string text) : fText(std::move(text)) {}

    // The first call takes the whole text out of fText, so later calls hand over no more of it.
    HRESULT ReadCharacters(BSTR* text) override {
        *text = ComBstr(std::exchange(fText, u"")).detach();
        return S_OK;
    }
    HRESULT WriteSentence(VARIANT a0, VARIANT a1, VARIANT a2, VARIANT a3, VARIANT a4, VARIANT a5,
                          VARIANT a6, VARIANT a7, VARIANT a8, VARIANT a9, INT, BSTR) override {
        const VARIANT* given[] = {&a0, &a1, &a2, &a3, &a4, &a5, &a6, &a7, &a8, &a9};
        WordRecordArrays& copies = sentences.emplace_back();
        for (size_t i = 0; i < kWordRecordArrayCount; ++i) {
            // VariantCopy duplicates the array too, so the copies stay valid after the engine's
            // arguments are gone.
            VariantCopy(&copies.arrays[i], given[i]);
        }
        return S_OK;
    }
    HRESULT NotificationFrequency(FLOAT* seconds) override {
        *seconds = -1;
        return S_OK;
    }
    HRESULT NoteBytesProcessed(INT) override { return S_OK; }
    HRESULT Done(LONG) override { return S_OK; }

    std::vector<WordRecordArrays> sentences;

private:
    std::u16string fText;
};

std::vector<uint32_t> ValuesIn(const VARIANT& array) {
    return ReadArrayValues(array).values;
}

} // namespace

TEST(WordRecordVariants, TheEnginesOwnArraysComeOutAsTheyWentIn) {
    // Under this profile the callbacks run before StartTranslation returns, so the sentences can
    // be counted right after it without waiting.
    ScopedStandInProfile synchronous("synchronous");
    ComPtr<IDispatch> locator;
    ASSERT_EQ(CreateStandInObject(CLSID_TranslationEngineLocator, IID_IDispatch, locator.putVoid()),
              S_OK);
    ComPtr<IDispatch> info;
    ASSERT_EQ(locator.query<ITranslationEngineLocator>()->GetEngineInfoByName(
                  ComBstr(u"EnglishJapanese Standard").get(), info.put()),
              S_OK);
    ComPtr<IDispatch> engine;
    ASSERT_EQ(info.query<ITranslationEngineInfo>()->CreateEngine(engine.put()), S_OK);
    auto sink = MakeComObject<ArraySink>(u"I read the book.\r\nYou have a light book. Xyzzy!");
    IDispatch* callbacks = static_cast<ITranslationSource*>(sink.get());
    ComPtr<IDispatch> job;
    ASSERT_EQ(engine.query<ITranslationEngine3>()->StartTranslation(callbacks, callbacks, callbacks,
                                                                    nullptr, job.put()),
              S_OK);
    // The loop below would pass on an empty list, so the three sentences of the text are asserted
    // first.
    ASSERT_EQ(sink->sentences.size(), 3u);
    for (const WordRecordArrays& arrays : sink->sentences) {
        const std::vector<WordAlignmentRecord> records = WordRecordsFromVariants(arrays.In());
        EXPECT_FALSE(records.empty());
        WordRecordArrays again;
        WordRecordsToVariants(records, again.Out());
        for (size_t i = 0; i < kWordRecordArrayCount; ++i) {
            // Only the element values are compared, as the arrays written back are VT_UI4 whatever
            // type the engine used.
            EXPECT_EQ(ValuesIn(again.arrays[i]), ValuesIn(arrays.arrays[i])) << "array " << i;
        }
    }
}
