/*
 * Converts word alignments between records and ten parallel number arrays in VARIANTs. Arrays 0
 * and 1 hold DictID and DictWordLen of the shared entries; 2 to 5 hold Start, Length, PartOfSpeech
 * and WhichSharedWordEntry of the source words, and 6 to 9 the same for the target words.
 * WhichSharedWordEntry ties a word to its shared entry by position, so both directions must keep
 * the order of the shared list. Reading goes from arrays through flat lists to records, and
 * writing takes the same steps backwards.
 */
#include "addinhelper/wordarrays.h"

#include "platform/com/arraydata.h"
#include "platform/com/arrayvalues.h"
#include "platform/com/comvariant.h"
#include "platform/com/hresultexception.h"

namespace {

// Takes off one level of reference only. A null reference is returned as it is and then fails the
// VT_ARRAY test in ReadWordArray.
const VARIANT& dereferenced(const VARIANT& v) {
    if (v.vt == (VT_BYREF | VT_VARIANT) && v.pvarVal)
        return *v.pvarVal;
    return v;
}

// Negative elements wrap: an int16_t of -1 becomes 0xFFFFFFFF.
template <class T> void appendAll(const ArrayData& data, std::vector<uint32_t>& values) {
    const T* elements = data.as<T>();
    for (size_t i = 0; i < data.count(); ++i)
        values.push_back(uint32_t(elements[i]));
}

} // namespace

std::vector<uint32_t> ReadWordArray(const VARIANT& given) {
    const VARIANT& v = dereferenced(given);
    if (!(v.vt & VT_ARRAY))
        throw HResultException(E_INVALIDARG);
    SAFEARRAY* array = (v.vt & VT_BYREF) ? (v.pparray ? *v.pparray : nullptr) : v.parray;
    if (!array || SafeArrayGetDim(array) != 1)
        throw HResultException(E_INVALIDARG);
    VARTYPE type = VT_EMPTY;
    // When the array cannot tell its type, the VARIANT's own is used: VT_ARRAY | VT_I4 leaves
    // VT_I4 after the mask.
    if (FAILED(SafeArrayGetVartype(array, &type)))
        type = VARTYPE(v.vt & VT_TYPEMASK);
    std::vector<uint32_t> values;
    const ArrayData data(array);
    switch (type) {
    case VT_I4:
        appendAll<int32_t>(data, values);
        break;
    case VT_UI4:
        appendAll<uint32_t>(data, values);
        break;
    case VT_I2:
        appendAll<int16_t>(data, values);
        break;
    case VT_VARIANT:
        for (size_t i = 0; i < data.count(); ++i) {
            // Elements may differ in type as long as each converts to VT_I4; one that does not
            // fails the whole array.
            ComVariant number;
            if (FAILED(VariantChangeType(&number, &data.as<VARIANT>()[i], 0, VT_I4)))
                throw HResultException(E_INVALIDARG);
            values.push_back(uint32_t(number.lVal));
        }
        break;
    default:
        throw HResultException(E_INVALIDARG);
    }
    return values;
}

// Makes one record for each shared entry, in order, even when no word points to it. Words pointing
// past the end of shared match no k and are dropped. With WhichSharedWordEntry 0, 1, 0 in source,
// record 0 gets the first and third range and record 1 the second.
std::vector<WordAlignmentRecord>
BuildWordAlignmentRecords(const std::vector<SharedListEntry>& shared,
                          const std::vector<WordListEntry>& source,
                          const std::vector<WordListEntry>& target) {
    std::vector<WordAlignmentRecord> records;
    uint32_t sourcePos = 0;
    uint32_t targetPos = 0;
    auto rangesOf = [](const std::vector<WordListEntry>& words, size_t k, uint32_t& pos) {
        std::vector<WordRange> ranges;
        for (const WordListEntry& word : words) {
            if (word.WhichSharedWordEntry != k)
                continue;
            ranges.push_back({word.Start, word.Length});
            // When several words match, the last one decides the part of speech.
            pos = word.PartOfSpeech;
        }
        return ranges;
    };
    for (size_t k = 0; k < shared.size(); ++k) {
        std::vector<WordRange> sourceRanges = rangesOf(source, k, sourcePos);
        std::vector<WordRange> targetRanges = rangesOf(target, k, targetPos);
        records.emplace_back(std::move(sourceRanges), std::move(targetRanges), shared[k].DictID,
                             shared[k].DictWordLen, sourcePos, targetPos);
    }
    return records;
}

HRESULT ReadWordArraysToRecords(std::vector<WordAlignmentRecord>& records,
                                const std::array<const VARIANT*, 10>& arrays) {
    try {
        std::array<std::vector<uint32_t>, 10> values;
        for (size_t i = 0; i < arrays.size(); ++i) {
            if (!arrays[i])
                return E_INVALIDARG;
            values[i] = ReadWordArray(*arrays[i]);
        }
        auto sameLength = [&](size_t first, size_t last) {
            for (size_t i = first + 1; i <= last; ++i)
                if (values[i].size() != values[first].size())
                    return false;
            return true;
        };
        // The arrays of a group are columns of one list, so they must agree in length, while the
        // groups may differ: lengths 2, 2 and then 3, 3, 3, 3 pass. This also keeps the indexing
        // by k below in range.
        if (!sameLength(0, 1) || !sameLength(2, 5) || !sameLength(6, 9))
            return E_INVALIDARG;
        std::vector<SharedListEntry> shared;
        for (size_t k = 0; k < values[0].size(); ++k)
            shared.push_back({values[0][k], values[1][k]});
        auto words = [&](size_t first) {
            std::vector<WordListEntry> list;
            for (size_t k = 0; k < values[first].size(); ++k)
                list.push_back({values[first][k], values[first + 1][k], values[first + 2][k],
                                values[first + 3][k]});
            return list;
        };
        // Assigned only here, so an earlier error return leaves the caller's records as they were.
        records = BuildWordAlignmentRecords(shared, words(2), words(6));
        return S_OK;
    } catch (const HResultException& e) {
        return e.hr();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

void FlattenWordRecordsToArrays(const std::vector<WordAlignmentRecord>& records,
                                std::vector<SharedListEntry>& shared,
                                std::vector<WordListEntry>& source,
                                std::vector<WordListEntry>& target) {
    shared.clear();
    source.clear();
    target.clear();
    for (const WordAlignmentRecord& record : records) {
        // Taken before the push, so it is the index of the row about to be added. Two source
        // ranges in record 0 and one in record 1 give source rows with k 0, 0, 1.
        const uint32_t k = uint32_t(shared.size());
        // A record without a shared entry still gets a row, of default values, so that row numbers
        // stay equal to record numbers.
        const bool hasEntry = record.GetSharedEntry().Get() != nullptr;
        const SharedWordEntry entry = hasEntry ? record.GetEntryValues() : SharedWordEntry{};
        shared.push_back({entry.DictID, entry.DictWordLen});
        for (const WordRange& range : record.srcRanges)
            source.push_back({range.Start, range.Length, entry.SrcPartOfSpeech, k});
        for (const WordRange& range : record.trgRanges)
            target.push_back({range.Start, range.Length, entry.TrgPartOfSpeech, k});
    }
}

HRESULT WriteWordRecordsToArrays(const std::vector<WordAlignmentRecord>& records,
                                 const std::array<VARIANT*, 10>& arrays) {
    std::vector<SharedListEntry> shared;
    std::vector<WordListEntry> source;
    std::vector<WordListEntry> target;
    FlattenWordRecordsToArrays(records, shared, source, target);
    std::array<std::vector<uint32_t>, 10> values;
    for (const SharedListEntry& entry : shared) {
        values[0].push_back(entry.DictID);
        values[1].push_back(entry.DictWordLen);
    }
    auto words = [&](const std::vector<WordListEntry>& list, size_t first) {
        for (const WordListEntry& word : list) {
            values[first].push_back(word.Start);
            values[first + 1].push_back(word.Length);
            values[first + 2].push_back(word.PartOfSpeech);
            values[first + 3].push_back(word.WhichSharedWordEntry);
        }
    };
    words(source, 2);
    words(target, 6);
    return HResultOfCall([&] {
        // All ten arrays are made before the first is handed over, so a failure while making them
        // leaves the caller's VARIANTs untouched.
        std::array<ComVariant, 10> made;
        for (size_t i = 0; i < values.size(); ++i)
            made[i] = MakeUI4Array(values[i]);
        // A null pointer skips that array here, whereas ReadWordArraysToRecords refuses it.
        for (size_t i = 0; i < arrays.size(); ++i)
            if (arrays[i])
                ThrowIfFailed(made[i].detach(arrays[i]));
    });
}
