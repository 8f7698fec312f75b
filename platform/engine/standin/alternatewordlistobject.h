/*
 * Declares how the alternatives of a looked-up word get from the dictionaries to a COM caller.
 * FindAlternateWords gathers them into plain AlternateWord records, and an AlternateWordListObject
 * built from such a vector answers index-based calls through two interface types. Apart from the
 * records, the one piece of state the class declares itself is the index learned last, which C++
 * code can read back directly.
 */
#pragma once
// The alternatives of one word, serving both list generations.

#include "platform/engine/alternatewordlist.h"
#include "platform/engine/standin/dictionaryset.h"
#include "platform/engine/standin/standinobject.h"

#include <string>
#include <vector>

// The numbers are kept as ULONG while the interface methods deal in LONG, so a value changes
// signedness on its way out.
struct AlternateWord {
    std::u16string source;
    std::u16string translation;
    ULONG sourcePos = 0;
    ULONG targetPos = 0;
    // Starts as kNoDictionary rather than 0, because 0 is a real position in a dictionary list.
    ULONG dictId = kNoDictionary;
    ULONG dictWordLen = 0;
    ULONG flag = 0;
};

// Every translation the dictionaries hold for `word`, the one in use
// flagged; duplicates and empty translations are kept as the dictionary
// has them.
std::vector<AlternateWord> FindAlternateWords(const DictionarySet& dictionaries,
                                              std::u16string_view word);

class AlternateWordListObject : public StandInObject<IAlternateWordList2, IAlternateWordList> {
public:
    // Taken by value, so a caller can move a FindAlternateWords result in without copying the
    // strings.
    explicit AlternateWordListObject(std::vector<AlternateWord> words);

    HRESULT GetCount(LONG* count) override;
    HRESULT GetSourceWord(LONG index, BSTR* word) override;
    HRESULT GetTranslation(LONG index, BSTR* translation) override;
    HRESULT GetSourcePartOfSpeech(LONG index, LONG* pos) override;
    HRESULT GetTargetPartOfSpeech(LONG index, LONG* pos) override;
    HRESULT GetDictID(LONG index, LONG* dictId) override;
    HRESULT GetDictWordLen(LONG index, LONG* length) override;
    HRESULT GetFlag(LONG index, LONG* flag) override;
    HRESULT Choose(BSTR sourceWord, LONG sourcePos, BSTR translation, LONG targetPos,
                   LONG dictWordLen, LONG index, BSTR* text, LONG* chosenSourcePos,
                   LONG* chosenTargetPos, LONG* chosenDictWordLen, LONG* chosenDictId) override;
    HRESULT MatchesQuery(BSTR sourceWord, LONG sourcePos, BSTR translation, LONG targetPos,
                         LONG dictWordLen, LONG sourceOnly, LONG exact, LONG* matches) override;
    HRESULT Learn(LONG index) override;
    HRESULT ReplaceInTranslation(BSTR sourceSentence, LONG start, LONG end, VARIANT* dictIds,
                                 VARIANT* dictWordLens, VARIANT* sourceStarts,
                                 VARIANT* sourceLengths, VARIANT* sourcePoses,
                                 VARIANT* sourceEntries, LONG index, BSTR* translation,
                                 VARIANT* targetStarts, VARIANT* targetLengths,
                                 VARIANT* targetPoses, VARIANT* targetEntries) override;

    // The index learned last, -1 before any.
    LONG learned() const { return learned_; }

private:
    const AlternateWord* item(LONG index) const;
    // The member pointer picks the field, for example &AlternateWord::flag, and T is deduced from
    // it; the result goes out as a LONG.
    template <class T> HRESULT field(LONG index, T AlternateWord::*member, LONG* out) const;

    std::vector<AlternateWord> words_;
    LONG learned_ = -1;
};
