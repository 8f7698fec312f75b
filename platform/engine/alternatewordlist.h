#pragma once
// The list of alternatives for one word. Both generations read their items
// in slots 7 to 15; one list object usually serves both, since learning a
// choice always goes through the older one.

#include "platform/com/interfacetable.h"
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

// The table entries of slots 7 to 15, the same in both generations.
#define ALTERNATE_WORD_LIST_ITEMS                                                                  \
    COM_METHOD(1, GetCount, 1), COM_METHOD(2, GetSourceWord, 2), COM_METHOD(3, GetTranslation, 2), \
        COM_METHOD(4, GetSourcePartOfSpeech, 2), COM_METHOD(5, GetTargetPartOfSpeech, 2),          \
        COM_METHOD(6, GetDictID, 2), COM_METHOD(7, GetDictWordLen, 2), COM_METHOD(8, GetFlag, 2),  \
        COM_METHOD(9, Choose, 11)

class IAlternateWordList : public AlternateWordListItems {
public:
    DECLARE_INTERFACE_ID(IAlternateWordList, IDispatch, "{CFF7B309-B5F9-449B-81DA-2C8978CB4367}");
};

COM_INTERFACE_TABLE(IAlternateWordList, ALTERNATE_WORD_LIST_ITEMS, COM_METHOD(10, MatchesQuery, 8),
                    COM_METHOD(11, Learn, 1));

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

COM_INTERFACE_TABLE(IAlternateWordList2, ALTERNATE_WORD_LIST_ITEMS,
                    COM_METHOD_INOUT(10, ReplaceInTranslation, 15,
                                     InOutParameters(3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14)),
                    COM_METHOD(11, MatchesQuery, 8), COM_METHOD(12, Learn, 1));

#undef ALTERNATE_WORD_LIST_ITEMS
