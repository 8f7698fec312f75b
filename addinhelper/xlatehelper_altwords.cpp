// Alternative words: the distinct alternatives of a translated word, and a
// translated sentence rebuilt with one of them.

#include "addinhelper/helpererror.h"
#include "addinhelper/variantstrings.h"
#include "addinhelper/wordarrays.h"
#include "addinhelper/xlatehelper.h"
#include "engine/alternatewordsptr.h"
#include "platform/com/arrayvalues.h"
#include "platform/com/combstr.h"
#include "platform/com/hresultexception.h"

#include <algorithm>

namespace {

// The word [start, start + length) of the sentence; false when it does not
// lie inside the sentence.
bool wordPosition(std::u16string_view sentence, LONG start, LONG length, WordPosition& at) {
    // The signs are tested first, since a negative value would turn into a huge one when widened.
    // The sum is taken in 64 bits so that two large LONGs cannot wrap. In a sentence of 10
    // characters, start 7 with length 3 passes (sum 10) and length 4 is refused (sum 11). A length
    // of 0 is accepted.
    if (start < 0 || length < 0 || uint64_t(start) + uint64_t(length) > sentence.size())
        return false;
    // The end is exclusive, so start 4 with length 3 gives {4, 7}. When the check fails, `at`
    // keeps its old value.
    at = {start, start + length};
    return true;
}

AltWordEntry queryOf(std::u16string_view sentence, WordPosition at, BSTR targetWord, LONG srcPos,
                     LONG trgPos, LONG dictId, LONG dictWordLen) {
    AltWordEntry query;
    // `at` must have passed wordPosition for this same sentence, because substr throws when the
    // start lies beyond the end.
    query.sourceWord = std::u16string(sentence.substr(size_t(at.start), size_t(at.end - at.start)));
    query.translation = ComBstr(targetWord).str();
    query.srcPartOfSpeech = srcPos;
    query.trgPartOfSpeech = trgPos;
    query.dictWordLen = dictWordLen;
    query.dictID = dictId;
    query.flag = true;
    return query;
}

HRESULT putAlternatives(const std::vector<ULONG>& numbers, const std::vector<std::u16string>& texts,
                        VARIANT* altIndexes, VARIANT* altWords) {
    return HResultOfCall([&] {
        // Both arrays are built before either output is touched, so running out of memory while
        // building leaves both outputs as the caller prepared them.
        ComVariant indexes = MakeUI4Array(std::vector<uint32_t>(numbers.begin(), numbers.end()));
        ComVariant words = MakeVariantStringArray(texts);
        ThrowIfFailed(indexes.detach(altIndexes));
        ThrowIfFailed(words.detach(altWords));
    });
}

} // namespace

HRESULT XlateHelper::GetAltWords(BSTR sourceSentence, BSTR targetWord, LONG srcWordStart,
                                 LONG srcWordLen, LONG srcPos, LONG trgPos, LONG dictId,
                                 LONG dictWordLen, VARIANT* altIndexes, VARIANT* altWords) {
    if (!altIndexes || !altWords)
        return E_POINTER;
    // The outputs count as uninitialised memory: VariantInit sets them to empty and does not free
    // what they held.
    VariantInit(altIndexes);
    VariantInit(altWords);
    std::vector<ULONG> numbers;
    std::vector<std::u16string> texts;
    HRESULT result = S_OK;
    const ComBstr sentence(ComBstr(sourceSentence).view());
    WordPosition at{};
    if (!engine_) {
        result = NoEngineError();
    } else if (!wordPosition(sentence.view(), srcWordStart, srcWordLen, at)) {
        result = E_INVALIDARG;
    } else {
        // This reference keeps the engine alive for the whole call, even if the object is called
        // again during a wait and engine_ is replaced.
        const ComPtr<ITranslationEngine3> engine = engine_;
        const AltWordEntry query =
            queryOf(sentence.view(), at, targetWord, srcPos, trgPos, dictId, dictWordLen);
        try {
            // The occurrence the caller points at is the one asked about.
            AlternatesList list =
                AlternateWordsPtr(engine.get()).QueryAt(sentence.view(), query, at);
            const ULONG count = list.GetCount();
            for (ULONG n = 0; n < count; ++n) {
                try {
                    const AltWordEntry chosen = list.Choose(query, LONG(n), false);
                    // The first alternative with a given text wins, and its number is the index in
                    // the engine's list, not the position in the output. The list bank, bank,
                    // shore gives the words {bank, shore} with the numbers {0, 2}.
                    if (std::find(texts.begin(), texts.end(), chosen.translation) != texts.end())
                        continue;
                    texts.push_back(chosen.translation);
                    numbers.push_back(n);
                } catch (...) {
                    // An alternative the engine cannot give is left out.
                }
            }
        } catch (const HResultException& e) {
            // An engine without alternatives offers none; other failures are told.
            if (e.hr() != E_NOINTERFACE)
                result = e.hr();
        } catch (...) {
            result = E_FAIL;
        }
    }
    // The arrays are written after a failure too, so the caller finds valid, possibly empty,
    // arrays. An earlier failure takes precedence over one from writing them.
    const HRESULT put = putAlternatives(numbers, texts, altIndexes, altWords);
    return FAILED(result) ? result : put;
}

HRESULT XlateHelper::ReplaceAltWord(LONG altIndex, BSTR sourceSentence, BSTR targetSentence,
                                    BSTR targetWord, LONG srcWordStart, LONG srcWordLen,
                                    LONG srcPos, LONG trgPos, LONG dictId, LONG dictWordLen,
                                    LONG learnThis, VARIANT* dictIds, VARIANT* dictWordLens,
                                    VARIANT* srcStarts, VARIANT* srcLengths, VARIANT* srcPoses,
                                    VARIANT* srcEntries, VARIANT* trgStarts, VARIANT* trgLengths,
                                    VARIANT* trgPoses, VARIANT* trgEntries, BSTR* outputText) {
    if (!outputText)
        return E_POINTER;
    *outputText = nullptr;
    // The ten VARIANTs are both input and output: they are read into records, and after the
    // replacement the records are written back over them.
    const std::array<VARIANT*, 10> arrays{dictIds,  dictWordLens, srcStarts, srcLengths,
                                          srcPoses, srcEntries,   trgStarts, trgLengths,
                                          trgPoses, trgEntries};
    if (!engine_)
        return NoEngineError();
    const ComBstr sentence(ComBstr(sourceSentence).view());
    std::u16string target = ComBstr(targetSentence).str();
    WordPosition at{};
    if (!wordPosition(sentence.view(), srcWordStart, srcWordLen, at))
        return E_INVALIDARG;
    std::vector<WordAlignmentRecord> records;
    // All ten are read before anything is written, because writing clears them. A malformed array
    // ends the call here with the caller's arrays unchanged and a null outputText.
    if (FAILED(ReadWordArraysToRecords(records,
                                       {arrays[0], arrays[1], arrays[2], arrays[3], arrays[4],
                                        arrays[5], arrays[6], arrays[7], arrays[8], arrays[9]})))
        return E_INVALIDARG;
    HRESULT result = S_OK;
    try {
        const ComPtr<ITranslationEngine3> engine = engine_;
        const AltWordEntry query =
            queryOf(sentence.view(), at, targetWord, srcPos, trgPos, dictId, dictWordLen);
        // The alternatives are queried afresh; nothing is kept from an earlier GetAltWords call,
        // so the same word, position and dictionary values have to be passed again.
        AlternatesList list = AlternateWordsPtr(engine.get()).QueryAt(sentence.view(), query, at);
        // On failure the sentence and its records stay as they were.
        list.ReplaceInTranslation(sentence.view(), ULONG(at.start), ULONG(at.end), records, target,
                                  altIndex, learnThis != 0);
    } catch (const HResultException& e) {
        result = e.hr();
    } catch (...) {
        result = E_FAIL;
    }
    // This runs after a failed replacement as well. The arrays then describe the same records as
    // before, but as VT_UI4 arrays grouped by record. If writing fails, its error is returned and
    // outputText stays null.
    if (HRESULT hr = WriteWordRecordsToArrays(records, arrays); FAILED(hr))
        return hr;
    *outputText = ComBstr(target).detach();
    // After a failed replacement the caller gets the failure code together with the unchanged
    // target sentence.
    return result;
}
