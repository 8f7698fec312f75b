#include "platform/engine/standin/wordarrays.h"

#include "platform/engine/standin/variantarrays.h"

namespace {

struct FlatWords {
    std::vector<ULONG> starts, lengths, poses, entries;
};

void flatten(const std::vector<TokenRange>& ranges, ULONG pos, ULONG entry, FlatWords& out) {
    for (const TokenRange& range : ranges) {
        out.starts.push_back(range.start);
        out.lengths.push_back(range.length);
        out.poses.push_back(pos);
        out.entries.push_back(entry);
    }
}

HRESULT readGroup(const WordArrayVariants& in, size_t first, size_t count,
                  std::vector<std::vector<ULONG>>& group) {
    group.resize(count);
    for (size_t i = 0; i < count; ++i) {
        if (!in[first + i])
            return E_POINTER;
        HRESULT hr = GetUI4Array(*in[first + i], group[i]);
        if (FAILED(hr))
            return hr;
        if (group[i].size() != group[0].size())
            return E_INVALIDARG;
    }
    return S_OK;
}

} // namespace

HRESULT PutWordArrays(const std::vector<AlignedWord>& words, const WordArrayVariants& out) {
    std::vector<ULONG> dictIds, dictWordLens;
    FlatWords source, target;
    for (size_t i = 0; i < words.size(); ++i) {
        dictIds.push_back(words[i].dictId);
        dictWordLens.push_back(words[i].dictWordLen);
        flatten(words[i].source, words[i].sourcePos, ULONG(i), source);
        flatten(words[i].target, words[i].targetPos, ULONG(i), target);
    }
    const std::array<const std::vector<ULONG>*, 10> arrays = {
        &dictIds,        &dictWordLens,  &source.starts,  &source.lengths, &source.poses,
        &source.entries, &target.starts, &target.lengths, &target.poses,   &target.entries};
    for (size_t i = 0; i < arrays.size(); ++i) {
        HRESULT hr = PutUI4Array(*arrays[i], out[i]);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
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
