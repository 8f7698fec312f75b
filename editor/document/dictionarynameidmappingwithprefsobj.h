#pragma once
// Brings the dictionary IDs of records from the engine's numbering (the
// position of a dictionary in the engine's options) into a document's.

#include "engine/engineoptionsptr.h"
#include "framework/dictionarynameidmapping.h"
#include "framework/wordalignmentrecord.h"
#include "platform/com/dispatch.h"

#include <optional>
#include <string>
#include <vector>

class DictionaryNameIDMappingWithPrefsObj {
public:
    // A record names a dictionary the engine's list lacks.
    struct BadRemoteID {};

    // Reads the engine's dictionary list from its options object.
    DictionaryNameIDMappingWithPrefsObj(DictionaryNameIDMapping& document, IDispatch* options);

    // Whether the list read is still that of `options`: the same object, and
    // none of its options changed since. Never for options that cannot say
    // when they change.
    bool IsCurrentFor(IDispatch* options) const;

    // A copy of `record` in the document's numbering; a dictionary new to the
    // document is added to its table. No dictionary stays no dictionary.
    WordAlignmentRecord MapRecord(const WordAlignmentRecord& record);
    // The same in place; a record that throws is left as it was.
    void MapRecordInPlace(WordAlignmentRecord& record);

private:
    DictionaryNameIDMapping& fDocument;
    // Held, so that another object can never take its address.
    EngineOptionsPtr fOptions;
    IDispatch* fOptionsIdentity;
    // Read before the names: a change while they are read makes them stale.
    std::optional<int32_t> fChangeCount;
    // The engine's names; a name's engine ID is its position.
    std::vector<std::string> fRemoteNames;
    // The document's ID of each engine ID looked up, while the document's
    // table has not been cleared since: a translation brings the same few
    // dictionaries again and again.
    std::vector<std::optional<int32_t>> fDocumentIDs;
    uint32_t fDocumentClears = 0;
};
