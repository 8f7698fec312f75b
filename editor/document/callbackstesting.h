/*
 * Plays the engine's side of SentenceTranslationCallbacks by hand: a test pulls source text,
 * pushes sentences with their word records, then takes the results as plain values that compare
 * with ==.
 */
#pragma once
// For the tests of the worker's callbacks: the engine's calls made by hand.

#include "editor/document/sentencetranslationcallbacks.h"
#include "framework/wordrecordstesting.h"
#include "framework/wordrecordvariants.h"
#include "platform/com/combstr.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

inline HRESULT WriteSentence(SentenceTranslationCallbacks& callbacks,
                             const std::vector<RecordValues>& values, std::u16string_view text) {
    WordRecordArrays arrays;
    WordRecordsToVariants(RecordsOf(values), arrays.Out());
    const auto& a = arrays.arrays;
    // A named object, so that the BSTR outlives the call it is passed to.
    ComBstr output(text);
    return callbacks.WriteSentence(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], 0,
                                   output.get());
}

inline std::u16string ReadCharacters(SentenceTranslationCallbacks& callbacks) {
    BSTR text = nullptr;
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(callbacks.ReadCharacters(&text), S_OK);
    // SysStringLen is 0 for a null BSTR, so null reads as empty; the explicit length keeps
    // embedded zeros.
    std::u16string read(text ? text : u"", SysStringLen(text));
    SysFreeString(text);
    return read;
}

// What the worker takes once Done came.
struct TakenResults {
    std::u16string output;
    std::vector<RecordValues> records;
    bool abnormal = false;
    bool operator==(const TakenResults&) const = default;
};

inline TakenResults Take(const SentenceTranslationCallbacks& callbacks) {
    TakenResults taken;
    std::vector<WordAlignmentRecord> records;
    callbacks.TakeResults(taken.output, records);
    taken.records = ValuesOf(records);
    taken.abnormal = callbacks.TerminatedAbnormally();
    return taken;
}
