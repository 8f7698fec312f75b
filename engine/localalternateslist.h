#pragma once
// The alternatives of one query through the oldest alternatives interface,
// which has no list object: six arrays read on first use.

#include "engine/altwordentry.h"
#include "platform/com/comptr.h"
#include "platform/engine/alternatewords.h"

#include <vector>

class LocalAlternatesList {
public:
    LocalAlternatesList(ComPtr<IAlternateWords> words, AltWordEntry query);

    // Both fill the list first. GetItem: E_INVALIDARG past the end.
    ULONG GetCount();
    AltWordEntry GetItem(ULONG index);
    // Alternative `index` of the list's own query.
    AltWordEntry Choose(LONG index, bool learn);
    // Compares `entry` with the list's query.
    bool MatchesQuery(const AltWordEntry& entry, bool sourceOnly, bool exact) const;

    IAlternateWords* GetInterface() const { return fWords.get(); }

private:
    void Fill();

    bool fFilled = false;
    std::vector<AltWordEntry> fEntries;
    ComPtr<IAlternateWords> fWords;
    AltWordEntry fQuery;
};
