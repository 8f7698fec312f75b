#pragma once
// The list of alternatives for one word. Both generations read their items
// in slots 7 to 15; one list object usually serves both, since learning a
// choice always goes through the older one.

#include "platform/com/dispatch.h"
#include "platform/com/variant.h"

// Slots 7 to 15 of both generations.
class AlternateWordListItems : public IDispatch {
public:
    // Slot 7.
    virtual HRESULT GetCount(LONG* count) = 0;
    // Slots 8 to 14, for item `index`.
    virtual HRESULT GetSourceWord(LONG index, BSTR* word) = 0;
    virtual HRESULT GetTranslation(LONG index, BSTR* translation) = 0;
    virtual HRESULT GetSourcePartOfSpeech(LONG index, LONG* pos) = 0;
    virtual HRESULT GetTargetPartOfSpeech(LONG index, LONG* pos) = 0;
    virtual HRESULT GetDictID(LONG index, LONG* dictId) = 0;
    virtual HRESULT GetDictWordLen(LONG index, LONG* length) = 0;
    virtual HRESULT GetFlag(LONG index, LONG* flag) = 0;
    // Slot 15: alternative `index` for the query: its text, then source and
    // target part of speech, dictionary word length and dictionary ID.
    virtual HRESULT Choose(BSTR sourceWord, LONG sourcePos, BSTR translation, LONG targetPos,
                           LONG dictWordLen, LONG index, BSTR* text, LONG* chosenSourcePos,
                           LONG* chosenTargetPos, LONG* chosenDictWordLen, LONG* chosenDictId) = 0;
    // Slot 16 of the older generation, 17 of the newer.
    virtual HRESULT MatchesQuery(BSTR sourceWord, LONG sourcePos, BSTR translation, LONG targetPos,
                                 LONG dictWordLen, LONG sourceOnly, LONG exact, LONG* matches) = 0;
    // Slot 17 of the older generation, 18 of the newer.
    virtual HRESULT Learn(LONG index) = 0;
};

class IAlternateWordList : public AlternateWordListItems {
public:
    DECLARE_INTERFACE_ID(IAlternateWordList, IDispatch, "{CFF7B309-B5F9-449B-81DA-2C8978CB4367}");
};

class IAlternateWordList2 : public AlternateWordListItems {
public:
    DECLARE_INTERFACE_ID(IAlternateWordList2, IDispatch, "{CFF7B30A-B5F9-449B-81DA-2C8978CB4367}");

    // Slot 16: puts alternative `index` in place of sentence[start, end)'s
    // translation and rebuilds the ten word arrays of WriteSentence (the
    // first six around the index, the target ones after the translation).
    virtual HRESULT ReplaceInTranslation(BSTR sourceSentence, LONG start, LONG end,
                                         VARIANT* dictIds, VARIANT* dictWordLens,
                                         VARIANT* sourceStarts, VARIANT* sourceLengths,
                                         VARIANT* sourcePoses, VARIANT* sourceEntries, LONG index,
                                         BSTR* translation, VARIANT* targetStarts,
                                         VARIANT* targetLengths, VARIANT* targetPoses,
                                         VARIANT* targetEntries) = 0;
};
