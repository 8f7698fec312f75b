/*
 * Turns a dictionary hit into a list of alternative translations and answers queries on that list
 * by index. FindAlternateWords makes the records, and AlternateWordListObject takes such a vector
 * and reads it in its other methods, where an index outside it gives E_INVALIDARG. Learn changes
 * only the remembered index, not the records. ReplaceInTranslation works on the caller's
 * translation and word arrays: it reads them, edits copies and writes them back.
 */
#include "platform/engine/standin/alternatewordlistobject.h"

#include "platform/com/combstr.h"
#include "platform/engine/standin/outparameters.h"
#include "platform/engine/standin/wordarrays.h"

#include <algorithm>

// Gives an empty vector when the word is not found. Each record keeps the word as it was asked,
// while its dictionary word length comes from the entry's own source, so the two lengths can
// differ.
std::vector<AlternateWord> FindAlternateWords(const DictionarySet& dictionaries,
                                              std::u16string_view word) {
    std::vector<AlternateWord> words;
    DictionaryHit hit = dictionaries.Find(word);
    if (!hit.entry)
        return words;
    // The flag marks the entry that the look-up itself chose. It is found by address, so the loop
    // must go by reference: a copied entry would never equal hit.entry.
    for (const DictionaryEntry& entry : *hit.alternatives)
        words.push_back({std::u16string(word), entry.translation, ULONG(entry.pos),
                         ULONG(entry.pos), hit.dictId, ULONG(entry.source.size()),
                         &entry == hit.entry ? 1u : 0u});
    return words;
}

AlternateWordListObject::AlternateWordListObject(std::vector<AlternateWord> words)
    : words_(std::move(words)) {}

const AlternateWord* AlternateWordListObject::item(LONG index) const {
    // The sign is tested before the cast, since -1 as size_t would be a huge number.
    return index >= 0 && size_t(index) < words_.size() ? &words_[size_t(index)] : nullptr;
}

// Shared by the numeric getters: the member pointer picks the field, and the index is checked
// before `out` is used.
template <class T>
HRESULT AlternateWordListObject::field(LONG index, T AlternateWord::*member, LONG* out) const {
    const AlternateWord* word = item(index);
    if (!word)
        return E_INVALIDARG;
    return PutValue(LONG(word->*member), out);
}

HRESULT AlternateWordListObject::GetCount(LONG* count) {
    return PutValue(LONG(words_.size()), count);
}

HRESULT AlternateWordListObject::GetSourceWord(LONG index, BSTR* word) {
    const AlternateWord* found = item(index);
    return found ? PutText(found->source, word) : E_INVALIDARG;
}

HRESULT AlternateWordListObject::GetTranslation(LONG index, BSTR* translation) {
    const AlternateWord* found = item(index);
    return found ? PutText(found->translation, translation) : E_INVALIDARG;
}

HRESULT AlternateWordListObject::GetSourcePartOfSpeech(LONG index, LONG* pos) {
    return field(index, &AlternateWord::sourcePos, pos);
}

HRESULT AlternateWordListObject::GetTargetPartOfSpeech(LONG index, LONG* pos) {
    return field(index, &AlternateWord::targetPos, pos);
}

HRESULT AlternateWordListObject::GetDictID(LONG index, LONG* dictId) {
    return field(index, &AlternateWord::dictId, dictId);
}

HRESULT AlternateWordListObject::GetDictWordLen(LONG index, LONG* length) {
    return field(index, &AlternateWord::dictWordLen, length);
}

HRESULT AlternateWordListObject::GetFlag(LONG index, LONG* flag) {
    return field(index, &AlternateWord::flag, flag);
}

// The query arguments are ignored, because the list already belongs to one query; only the index
// counts. Nothing is learned here.
HRESULT AlternateWordListObject::Choose(BSTR, LONG, BSTR, LONG, LONG, LONG index, BSTR* text,
                                        LONG* chosenSourcePos, LONG* chosenTargetPos,
                                        LONG* chosenDictWordLen, LONG* chosenDictId) {
    const AlternateWord* word = item(index);
    if (!word)
        return E_INVALIDARG;
    if (!text || !chosenSourcePos || !chosenTargetPos || !chosenDictWordLen || !chosenDictId)
        return E_POINTER;
    *chosenSourcePos = LONG(word->sourcePos);
    *chosenTargetPos = LONG(word->targetPos);
    *chosenDictWordLen = LONG(word->dictWordLen);
    *chosenDictId = LONG(word->dictId);
    return PutText(word->translation, text);
}

// Sets 1 when at least one record fits, 0 otherwise and for an empty list. With `sourceOnly` the
// translation is not compared; without `exact` both sides are case-folded first.
HRESULT AlternateWordListObject::MatchesQuery(BSTR sourceWord, LONG, BSTR translation, LONG, LONG,
                                              LONG sourceOnly, LONG exact, LONG* matches) {
    if (!matches)
        return E_POINTER;
    auto same = [exact](std::u16string_view a, std::u16string_view b) {
        return exact ? a == b : FoldCase(a) == FoldCase(b);
    };
    *matches = 0;
    for (const AlternateWord& word : words_)
        if (same(word.source, TextOf(sourceWord)) &&
            (sourceOnly || same(word.translation, TextOf(translation))))
            *matches = 1;
    return S_OK;
}

HRESULT AlternateWordListObject::Learn(LONG index) {
    if (!item(index))
        return E_INVALIDARG;
    // Only the latest choice is kept.
    learned_ = index;
    return S_OK;
}

HRESULT AlternateWordListObject::ReplaceInTranslation(BSTR, LONG start, LONG, VARIANT* dictIds,
                                                      VARIANT* dictWordLens, VARIANT* sourceStarts,
                                                      VARIANT* sourceLengths, VARIANT* sourcePoses,
                                                      VARIANT* sourceEntries, LONG index,
                                                      BSTR* translation, VARIANT* targetStarts,
                                                      VARIANT* targetLengths, VARIANT* targetPoses,
                                                      VARIANT* targetEntries) {
    const AlternateWord* chosen = item(index);
    if (!chosen)
        return E_INVALIDARG;
    if (!translation)
        return E_POINTER;
    WordArrayVariants arrays = {dictIds,     dictWordLens,  sourceStarts, sourceLengths,
                                sourcePoses, sourceEntries, targetStarts, targetLengths,
                                targetPoses, targetEntries};
    std::vector<AlignedWord> words;
    HRESULT hr = GetWordArrays(arrays, words);
    if (FAILED(hr))
        return hr;
    // A word is found by its first source range, start included and end excluded: a range at 4 of
    // length 3 covers 4 to 6, not 7.
    auto covers = [start](const AlignedWord& word) {
        return !word.source.empty() && !word.target.empty() &&
               ULONG(start) >= word.source.front().start &&
               ULONG(start) < word.source.front().start + word.source.front().length;
    };
    auto record = std::find_if(words.begin(), words.end(), covers);
    std::u16string text(TextOf(*translation));
    // The end() test must come first, as the range is read through the record. The bounds test
    // keeps the replacement inside the text.
    if (record == words.end() ||
        record->target.front().start + record->target.front().length > text.size())
        return E_INVALIDARG;
    TokenRange replaced = record->target.front();
    text.replace(replaced.start, replaced.length, chosen->translation);
    // Signed, because a shorter alternative moves the later words back. In "the red house",
    // putting "crimson" for "red" (start 4, length 3) gives 7 - 3 = 4, so "house" moves from 8 to
    // 12.
    LONG shift = LONG(chosen->translation.size()) - LONG(replaced.length);
    for (AlignedWord& word : words)
        for (TokenRange& range : word.target)
            if (range.start > replaced.start)
                range.start = ULONG(LONG(range.start) + shift);
    record->target = {{replaced.start, ULONG(chosen->translation.size())}};
    record->sourcePos = chosen->sourcePos;
    record->targetPos = chosen->targetPos;
    record->dictId = chosen->dictId;
    record->dictWordLen = chosen->dictWordLen;
    // The arrays are written before the old string is freed, so a failure here leaves the caller's
    // translation in place.
    hr = PutWordArrays(words, arrays);
    if (FAILED(hr))
        return hr;
    SysFreeString(*translation);
    return PutText(text, translation);
}
