#pragma once
// Alternative translations of one word, asked of the engine in three
// generations. The two newer ones give a list object (IAlternateWordList,
// IAlternateWordList2); the oldest gives six parallel arrays.

#include "platform/com/interfacetable.h"
#include "platform/com/variant.h"

class IAlternateWords : public IDispatch {
public:
    DECLARE_INTERFACE_ID(IAlternateWords, IDispatch, "{CFF7B306-B5F9-449B-81DA-2C8978CB4367}");

    // Slot 7. Six one-dimensional arrays of equal length: translations (BSTR),
    // source and target parts of speech, dictionary IDs, dictionary word
    // lengths and flags (VT_UI4).
    virtual HRESULT GetAlternateWords(BSTR sourceWord, LONG sourcePos, BSTR translation,
                                      LONG targetPos, LONG dictWordLen, VARIANT* translations,
                                      VARIANT* sourcePoses, VARIANT* targetPoses, VARIANT* dictIds,
                                      VARIANT* dictWordLens, VARIANT* flags) = 0;
    // Slot 8: alternative `index` of the same query (and learn it when asked).
    // `unused` is not set; then the target part of speech, dictionary word
    // length and dictionary ID.
    virtual HRESULT ChooseAlternateWord(BSTR sourceWord, LONG sourcePos, BSTR translation,
                                        LONG targetPos, LONG dictWordLen, LONG index, LONG learn,
                                        BSTR* text, LONG* unused, LONG* chosenTargetPos,
                                        LONG* chosenDictWordLen, LONG* chosenDictId) = 0;
};

COM_INTERFACE_TABLE(IAlternateWords, COM_METHOD(1, GetAlternateWords, 11),
                    COM_METHOD(2, ChooseAlternateWord, 12));

class IAlternateWords2 : public IDispatch {
public:
    DECLARE_INTERFACE_ID(IAlternateWords2, IDispatch, "{CFF7B307-B5F9-449B-81DA-2C8978CB4367}");

    // Slot 7: the list object.
    virtual HRESULT GetAlternateWordList(BSTR sourceWord, LONG sourcePos, BSTR translation,
                                         LONG targetPos, LONG dictWordLen, IDispatch** list) = 0;
};

COM_INTERFACE_TABLE(IAlternateWords2, COM_METHOD(1, GetAlternateWordList, 6));

class IAlternateWords3 : public IDispatch {
public:
    DECLARE_INTERFACE_ID(IAlternateWords3, IDispatch, "{CFF7B308-B5F9-449B-81DA-2C8978CB4367}");

    // Slot 7: the word is sentence[start, end).
    virtual HRESULT GetAlternateWordListInSentence(BSTR sentence, LONG start, LONG end,
                                                   LONG sourcePos, BSTR translation, LONG targetPos,
                                                   LONG dictWordLen, IDispatch** list) = 0;
};

COM_INTERFACE_TABLE(IAlternateWords3, COM_METHOD(1, GetAlternateWordListInSentence, 8));
