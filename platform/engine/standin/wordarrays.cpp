/*
 * Turns the alignment records of a sentence into ten flat arrays and back. Both ways of writing
 * share putWordArrays, which counts the elements, asks a callable for each array's storage and
 * fills them in one walk: PutWordArrays makes arrays in the caller's variants, while
 * WordArrays::Put reuses its own. Each range carries the index of its record, by which
 * GetWordArrays hands it back.
 */
#include "platform/engine/standin/wordarrays.h"

#include "platform/engine/standin/variantarrays.h"

#include "platform/com/arrayvalues.h"
#include "platform/com/safearray.h"

#include <algorithm>

namespace {

// The four arrays of one side's words, filled in record order.
struct SideColumns {
    // Each pointer stands at the next element to fill and moves on with every range added.
    ULONG* starts;
    ULONG* lengths;
    ULONG* poses;
    ULONG* entries;

    void add(const std::vector<TokenRange>& ranges, ULONG pos, ULONG entry) {
        // A word without ranges writes nothing here, so its part of speech does not travel: it
        // reads back as in a fresh AlignedWord.
        for (const TokenRange& range : ranges) {
            *starts++ = range.start;
            *lengths++ = range.length;
            *poses++ = pos;
            *entries++ = entry;
        }
    }
};

HRESULT readGroup(const WordArrayVariants& in, size_t first, size_t count,
                  std::vector<std::vector<ULONG>>& group) {
    group.resize(count);
    for (size_t i = 0; i < count; ++i) {
        if (!in[first + i])
            return E_POINTER;
        HRESULT hr = GetUI4Array(*in[first + i], group[i]);
        if (FAILED(hr))
            return hr;
        // Array 0 sets the length for its group; the groups are not compared with each other.
        if (group[i].size() != group[0].size())
            return E_INVALIDARG;
    }
    return S_OK;
}

// Fills arrays whose elements `place(i, count)` gives, null when array i
// cannot be made.
template <class Place> HRESULT putWordArrays(const std::vector<AlignedWord>& words, Place place) {
    size_t sourceCount = 0, targetCount = 0;
    for (const AlignedWord& word : words) {
        sourceCount += word.source.size();
        targetCount += word.target.size();
    }
    // Two words with one and two source ranges give 2, 2, then 3 for each of the four source
    // arrays.
    const std::array<size_t, 10> counts = {words.size(), words.size(), sourceCount, sourceCount,
                                           sourceCount,  sourceCount,  targetCount, targetCount,
                                           targetCount,  targetCount};
    std::array<ULONG*, 10> data;
    for (size_t i = 0; i < data.size(); ++i) {
        data[i] = place(i, counts[i]);
        if (!data[i])
            return E_OUTOFMEMORY;
    }
    SideColumns source{data[2], data[3], data[4], data[5]};
    SideColumns target{data[6], data[7], data[8], data[9]};
    for (size_t i = 0; i < words.size(); ++i) {
        data[0][i] = words[i].dictId;
        data[1][i] = words[i].dictWordLen;
        source.add(words[i].source, words[i].sourcePos, ULONG(i));
        target.add(words[i].target, words[i].targetPos, ULONG(i));
    }
    return S_OK;
}

} // namespace

HRESULT PutWordArrays(const std::vector<AlignedWord>& words, const WordArrayVariants& out) {
    for (VARIANT* array : out)
        if (!array)
            return E_POINTER;
    return putWordArrays(words,
                         [&](size_t i, size_t count) { return NewUI4Array(count, *out[i]); });
}

HRESULT WordArrays::Put(const std::vector<AlignedWord>& words) {
    return putWordArrays(words, [&](size_t i, size_t count) { return place(i, count); });
}

ULONG* WordArrays::place(size_t i, size_t count) {
    ComVariant& array = arrays_[i];
    if (array.vt != (VT_ARRAY | VT_UI4) || count > room_[i]) {
        // Room to spare, so that a longer sentence after this one seldom
        // makes it again.
        const size_t room = std::max(count, 2 * room_[i]);
        // Zero while no array is there, so a failure here leaves no claim to room that was never
        // made.
        room_[i] = 0;
        if (!NewUI4Array(room, array))
            return nullptr;
        // With room for 5, a count of 6 makes room for 10 and a count of 20 makes room for 20.
        room_[i] = room;
    }
    // Its own blocks: the array is freed whole whatever its length says.
    array.parray->rgsabound[0].cElements = ULONG(count);
    return static_cast<ULONG*>(array.parray->pvData);
}

HRESULT GetWordArrays(const WordArrayVariants& in, std::vector<AlignedWord>& words) {
    std::vector<std::vector<ULONG>> entries, source, target;
    HRESULT hr = readGroup(in, 0, 2, entries);
    if (SUCCEEDED(hr))
        hr = readGroup(in, 2, 4, source);
    if (SUCCEEDED(hr))
        hr = readGroup(in, 6, 4, target);
    if (FAILED(hr))
        return hr;
    words.assign(entries[0].size(), AlignedWord{});
    for (size_t i = 0; i < words.size(); ++i) {
        words[i].dictId = entries[0][i];
        words[i].dictWordLen = entries[1][i];
    }
    // A range naming a record that does not exist is dropped. When ranges of one record differ in
    // part of speech, the last one counts.
    for (size_t k = 0; k < source[0].size(); ++k)
        if (source[3][k] < words.size()) {
            words[source[3][k]].source.push_back({source[0][k], source[1][k]});
            words[source[3][k]].sourcePos = source[2][k];
        }
    for (size_t k = 0; k < target[0].size(); ++k)
        if (target[3][k] < words.size()) {
            words[target[3][k]].target.push_back({target[0][k], target[1][k]});
            words[target[3][k]].targetPos = target[2][k];
        }
    return S_OK;
}
