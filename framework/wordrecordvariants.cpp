#include "framework/wordrecordvariants.h"

#include "framework/flatwordrecords.h"
#include "platform/com/arrayvalues.h"
#include "platform/com/hresultexception.h"

namespace {

// The arrays [first, first + count), which must be of one byte size.
std::vector<std::vector<uint32_t>> ReadGroup(const ConstWordRecordVariants& arrays, size_t first,
                                             size_t count) {
    std::vector<std::vector<uint32_t>> group;
    uint64_t byteSize = 0;
    for (size_t i = first; i < first + count; ++i) {
        if (arrays[i] == nullptr) {
            throw HResultException(E_INVALIDARG);
        }
        ArrayValues read = ReadArrayValues(*arrays[i]);
        if (i != first && read.byteSize != byteSize) {
            throw HResultException(E_INVALIDARG);
        }
        byteSize = read.byteSize;
        group.push_back(std::move(read.values));
    }
    return group;
}

std::vector<FlatWord> ReadWords(const ConstWordRecordVariants& arrays, size_t first) {
    const auto group = ReadGroup(arrays, first, 4);
    std::vector<FlatWord> words;
    words.reserve(group[0].size());
    for (size_t k = 0; k < group[0].size(); ++k) {
        words.push_back({group[0][k], group[1][k], group[2][k], group[3][k]});
    }
    return words;
}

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
        VariantInit(arrays[i]);
        built[i].detach(arrays[i]);
    }
}

std::vector<WordAlignmentRecord> WordRecordsFromVariants(const ConstWordRecordVariants& arrays) {
    FlatWordRecords flat;
    const auto entries = ReadGroup(arrays, 0, 2);
    for (size_t k = 0; k < entries[0].size(); ++k) {
        flat.entries.push_back({entries[0][k], entries[1][k]});
    }
    flat.srcWords = ReadWords(arrays, 2);
    flat.trgWords = ReadWords(arrays, 6);
    return UnflattenWordRecords(flat);
}
