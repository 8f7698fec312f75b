/*
 * Converts word records to and from ten one-dimensional arrays passed as variants: two for the
 * entries, then four for the source words and four for the target words. Writing flattens the
 * records and builds one array per field. Reading either makes the records at once from arrays
 * held in place, or copies the values into WordRecordColumns, from which records can be made
 * later. Both ways of reading refuse a null variant pointer and arrays of one group that differ in
 * byte size.
 */
#include "framework/wordrecordvariants.h"

#include "framework/flatwordrecords.h"
#include "platform/com/arraydata.h"
#include "platform/com/arrayvalues.h"
#include "platform/com/hresultexception.h"

#include <cstring>
#include <optional>

namespace {

// One of the arrays, read in place as 32-bit values while it is held.
class HeldArray {
public:
    explicit HeldArray(const VARIANT* variant) : array_(arrayOf(variant)), data_(array_) {
        byteSize_ = uint64_t{SafeArrayGetElemsize(array_)} * SafeArrayElementCount(array_);
    }

    uint64_t ByteSize() const { return byteSize_; }
    // Whole values only: 14 bytes count as 3.
    size_t Count() const { return size_t(byteSize_ / sizeof(uint32_t)); }
    uint32_t operator[](size_t i) const {
        uint32_t value;
        // Copied bytewise, so the read depends on neither the alignment nor the element type of
        // the array.
        std::memcpy(&value, data_.as<unsigned char>() + i * sizeof(uint32_t), sizeof value);
        return value;
    }

private:
    static SAFEARRAY* arrayOf(const VARIANT* variant) {
        if (variant == nullptr)
            throw HResultException(E_INVALIDARG);
        return OneDimensionalArrayOf(*variant);
    }

    // Declared before data_, which is initialised from it; members are built in the order of
    // declaration.
    SAFEARRAY* array_;
    ArrayData data_;
    uint64_t byteSize_ = 0;
};

// The arrays [first, first + N), which must be of one byte size.
template <size_t N> struct HeldGroup {
    // Optional because a HeldArray has no default constructor; each is built in place.
    std::array<std::optional<HeldArray>, N> arrays;

    HeldGroup(const ConstWordRecordVariants& variants, size_t first) {
        for (size_t i = 0; i < N; ++i) {
            arrays[i].emplace(variants[first + i]);
            // Equal sizes let size() ask the first array only and at() use the same index in all
            // of them. A throw releases the arrays held so far.
            if (arrays[i]->ByteSize() != arrays[0]->ByteSize())
                throw HResultException(E_INVALIDARG);
        }
    }
    size_t size() const { return arrays[0]->Count(); }
    uint32_t at(size_t array, size_t k) const { return (*arrays[array])[k]; }
};

// Entries as DictID and DictWordLen.
struct HeldEntries : HeldGroup<2> {
    using HeldGroup::HeldGroup;
    FlatSharedWordEntry operator[](size_t i) const { return {at(0, i), at(1, i)}; }
};

// Words as Start, Length, PartOfSpeech and WhichSharedWordEntry.
struct HeldWords : HeldGroup<4> {
    using HeldGroup::HeldGroup;
    FlatWord operator[](size_t k) const { return {at(0, k), at(1, k), at(2, k), at(3, k)}; }
};

// An array's bytes where they lie, read while the call that passed it
// lasts: the caller keeps it meanwhile, so its lock count is not touched.
struct LyingArray {
    // Not owned, and not to be kept beyond the call that passed the array.
    const void* data = nullptr;
    uint64_t byteSize = 0;
};

LyingArray lyingArrayOf(const VARIANT* variant) {
    if (variant == nullptr)
        throw HResultException(E_INVALIDARG);
    const SAFEARRAY* array = OneDimensionalArrayOf(*variant);
    // Widened before multiplying, since the product of the two 32-bit fields could wrap.
    return {array->pvData, uint64_t{array->cbElements} * array->rgsabound[0].cElements};
}

// `field` is a pointer to member, so one template serves both entries and words.
template <class Item, class Field>
std::vector<uint32_t> Column(const std::vector<Item>& items, Field field) {
    std::vector<uint32_t> column;
    column.reserve(items.size());
    for (const Item& item : items) {
        column.push_back(item.*field);
    }
    return column;
}

} // namespace

// The pointers lead to this object's own variants, so it must outlive their use.
WordRecordVariants WordRecordArrays::Out() {
    WordRecordVariants out;
    for (size_t i = 0; i < arrays.size(); ++i) {
        out[i] = &arrays[i];
    }
    return out;
}

ConstWordRecordVariants WordRecordArrays::In() const {
    ConstWordRecordVariants in;
    for (size_t i = 0; i < arrays.size(); ++i) {
        in[i] = &arrays[i];
    }
    return in;
}

void WordRecordsToVariants(const std::vector<WordAlignmentRecord>& records,
                           const WordRecordVariants& arrays) {
    const FlatWordRecords flat = FlattenWordRecords(records);
    // All ten are built before the caller's variants are touched, so an exception on the way
    // leaves those as they were.
    std::array<ComVariant, kWordRecordArrayCount> built = {
        MakeUI4Array(Column(flat.entries, &FlatSharedWordEntry::DictID)),
        MakeUI4Array(Column(flat.entries, &FlatSharedWordEntry::DictWordLen)),
        MakeUI4Array(Column(flat.srcWords, &FlatWord::Start)),
        MakeUI4Array(Column(flat.srcWords, &FlatWord::Length)),
        MakeUI4Array(Column(flat.srcWords, &FlatWord::PartOfSpeech)),
        MakeUI4Array(Column(flat.srcWords, &FlatWord::WhichSharedWordEntry)),
        MakeUI4Array(Column(flat.trgWords, &FlatWord::Start)),
        MakeUI4Array(Column(flat.trgWords, &FlatWord::Length)),
        MakeUI4Array(Column(flat.trgWords, &FlatWord::PartOfSpeech)),
        MakeUI4Array(Column(flat.trgWords, &FlatWord::WhichSharedWordEntry)),
    };
    for (size_t i = 0; i < kWordRecordArrayCount; ++i) {
        // VariantInit marks the variant empty without freeing anything, so those passed in must
        // own nothing.
        VariantInit(arrays[i]);
        built[i].detach(arrays[i]);
    }
}

std::vector<WordAlignmentRecord> WordRecordsFromVariants(const ConstWordRecordVariants& arrays) {
    // Read where they lie, not copied.
    const HeldEntries entries(arrays, 0);
    // The groups start at 0, 2 and 6, as in kFirstColumn, and stay held until the records are
    // made.
    const HeldWords src(arrays, 2);
    const HeldWords trg(arrays, 6);
    std::vector<WordAlignmentRecord> records;
    UnflattenWordRecords(entries, src, trg, records);
    return records;
}

// Gets and checks all arrays before Resize, so that refused arguments leave `columns` unchanged.
void WordRecordColumnsFromVariants(const ConstWordRecordVariants& arrays,
                                   WordRecordColumns& columns) {
    std::array<LyingArray, kWordRecordArrayCount> lying;
    for (size_t i = 0; i < kWordRecordArrayCount; ++i)
        lying[i] = lyingArrayOf(arrays[i]);
    const auto& first = WordRecordColumns::kFirstColumn;
    for (size_t group = 0; group < first.size(); ++group) {
        // The last group has no successor and ends at the array count: the groups are 0 to 1, 2 to
        // 5 and 6 to 9.
        const size_t end = group + 1 < first.size() ? first[group + 1] : kWordRecordArrayCount;
        for (size_t i = first[group]; i < end; ++i)
            if (lying[i].byteSize != lying[first[group]].byteSize)
                throw HResultException(E_INVALIDARG);
    }
    auto countOf = [&](size_t group) {
        return size_t(lying[first[group]].byteSize / sizeof(uint32_t));
    };
    columns.Resize(countOf(0), countOf(1), countOf(2));
    // A few values each: copied in place, not through a call per array.
    for (size_t i = 0; i < kWordRecordArrayCount; ++i) {
        // Fetched after Resize, which may move the buffer. The column has room for exactly `count`
        // values, because its group's arrays are equally long.
        uint32_t* column = columns.Column(i);
        const auto* bytes = static_cast<const unsigned char*>(lying[i].data);
        const size_t count = size_t(lying[i].byteSize / sizeof(uint32_t));
        for (size_t k = 0; k < count; ++k)
            std::memcpy(column + k, bytes + k * sizeof(uint32_t), sizeof(uint32_t));
    }
}
