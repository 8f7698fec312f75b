#pragma once
// The alternatives the engine offers for one word: a list object of either
// list generation, or the local list of the oldest alternatives interface.
// Failures are thrown as HResultException, E_NOINTERFACE without a list.

#include "engine/altwordentry.h"
#include "engine/localalternateslist.h"
#include "framework/wordalignmentrecord.h"
#include "platform/engine/alternatewordlist.h"

#include <memory>
#include <string>
#include <vector>

class AlternatesList {
public:
    // The engine's list object, asked for both list generations.
    explicit AlternatesList(IDispatch* list);
    // A local list; `object` is the alternatives object it asks.
    AlternatesList(std::shared_ptr<LocalAlternatesList> local, IDispatch* object);

    ULONG GetCount();
    AltWordEntry GetItem(ULONG index);
    std::vector<AltWordEntry> GetAll();
    // Alternative `index` for `query` (a local list asks its own query),
    // learned when asked. The result is flagged.
    AltWordEntry Choose(const AltWordEntry& query, LONG index, bool learn);
    bool MatchesQuery(const AltWordEntry& entry, bool sourceOnly, bool exact);
    // Puts alternative `index` in place of the translation of the source
    // word [start, end) of `sentence`, adjusting `translation` and the
    // sentence's word records. Both stay as they were on failure.
    void ReplaceInTranslation(std::u16string_view sentence, ULONG start, ULONG end,
                              std::vector<WordAlignmentRecord>& records,
                              std::u16string& translation, LONG index, bool learn);

    IDispatch* GetObject() const { return fObject.get(); }

private:
    AlternateWordListItems& Items() const;
    void Learn(LONG index) const;
    void ReplaceThroughEngine(std::u16string_view sentence, ULONG start, ULONG end,
                              std::vector<WordAlignmentRecord>& records,
                              std::u16string& translation, LONG index, bool learn);
    void ReplaceInRecords(std::u16string_view sentence, ULONG start, ULONG end,
                          std::vector<WordAlignmentRecord>& records, std::u16string& translation,
                          LONG index, bool learn);

    ComPtr<IDispatch> fObject;
    std::shared_ptr<LocalAlternatesList> fLocal;
    ComPtr<IAlternateWordList> fList1;
    ComPtr<IAlternateWordList2> fList2;
};
