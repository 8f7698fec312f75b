/*
 * Reads the alternatives of one word pair from the engine and keeps them as entries. Counting and
 * fetching go through the fill, which calls the engine on first use and joins six parallel arrays
 * by index. Choosing and matching need just the stored query, so they work on an unfilled list.
 */
#include "engine/localalternateslist.h"

#include "engine/locatorarrays.h"
#include "platform/com/arrayvalues.h"
#include "platform/com/combstr.h"
#include "platform/com/hresultexception.h"
#include "platform/win/stringcompare.h"

#include <array>

namespace {

// With exact false, "BOOK" equals "book": the second comparison is ordinal and ignores case.
bool SameText(const std::u16string& a, const std::u16string& b, bool exact) {
    return a == b || (!exact && CompareStringOrdinal(a.data(), int(a.size()), b.data(),
                                                     int(b.size()), TRUE) == CSTR_EQUAL);
}

} // namespace

LocalAlternatesList::LocalAlternatesList(ComPtr<IAlternateWords> words, AltWordEntry query)
    : fWords(std::move(words)), fQuery(std::move(query)) {}

// Members change only at the end, so a failure leaves the list unfilled and the next call asks the
// engine again.
void LocalAlternatesList::Fill() {
    if (fFilled) {
        return;
    }
    std::array<ComVariant, 6> arrays;
    ThrowIfFailed(fWords->GetAlternateWords(
        ComBstr(fQuery.sourceWord).get(), fQuery.srcPartOfSpeech, ComBstr(fQuery.translation).get(),
        fQuery.trgPartOfSpeech, fQuery.dictWordLen, arrays[0].put(), arrays[1].put(),
        arrays[2].put(), arrays[3].put(), arrays[4].put(), arrays[5].put()));
    // The translations are texts; the other five 32-bit values.
    const ULONG count = static_cast<ULONG>(ReadArrayValues(arrays[0]).elementCount);
    std::array<std::vector<uint32_t>, 6> values;
    // Starts at 1 because array 0 holds the texts. A length that differs from theirs is refused,
    // since the loop below uses one index for all six.
    for (size_t i = 1; i < arrays.size(); ++i) {
        values[i] = ReadArrayValues(arrays[i]).values;
        if (values[i].size() != count) {
            throw HResultException(E_INVALIDARG);
        }
    }
    // This empties arrays[0], so the count had to be taken before.
    const std::vector<std::u16string> translations = StringListFromVariant(arrays[0]);
    std::vector<AltWordEntry> entries;
    for (ULONG i = 0; i < count; ++i) {
        // Copying the query gives the entry its source word, which the arrays do not return.
        AltWordEntry entry = fQuery;
        entry.translation = translations[i];
        entry.srcPartOfSpeech = static_cast<LONG>(values[1][i]);
        entry.trgPartOfSpeech = static_cast<LONG>(values[2][i]);
        entry.dictID = static_cast<LONG>(values[3][i]);
        entry.dictWordLen = static_cast<LONG>(values[4][i]);
        entry.flag = values[5][i] != 0;
        entries.push_back(std::move(entry));
    }
    fEntries = std::move(entries);
    fFilled = true;
}

ULONG LocalAlternatesList::GetCount() {
    Fill();
    return static_cast<ULONG>(fEntries.size());
}

AltWordEntry LocalAlternatesList::GetItem(ULONG index) {
    Fill();
    if (index >= fEntries.size()) {
        throw HResultException(E_INVALIDARG);
    }
    return fEntries[index];
}

AltWordEntry LocalAlternatesList::Choose(LONG index, bool learn) {
    ComBstr text;
    // Takes the first returned number, which is dropped: the result keeps the query's
    // srcPartOfSpeech.
    LONG unused = 0;
    AltWordEntry result = fQuery;
    ThrowIfFailed(fWords->ChooseAlternateWord(
        ComBstr(fQuery.sourceWord).get(), fQuery.srcPartOfSpeech, ComBstr(fQuery.translation).get(),
        fQuery.trgPartOfSpeech, fQuery.dictWordLen, index, learn ? 1 : 0, text.put(), &unused,
        &result.trgPartOfSpeech, &result.dictWordLen, &result.dictID));
    result.translation = text.str();
    result.flag = true;
    return result;
}

bool LocalAlternatesList::MatchesQuery(const AltWordEntry& entry, bool sourceOnly,
                                       bool exact) const {
    if (!SameText(fQuery.sourceWord, entry.sourceWord, exact)) {
        return false;
    }
    // Parts of speech and dictWordLen play no part in the match.
    return sourceOnly || SameText(fQuery.translation, entry.translation, exact);
}
