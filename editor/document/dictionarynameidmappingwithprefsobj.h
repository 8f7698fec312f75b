#pragma once
// Brings the dictionary IDs of records from the engine's numbering (the
// position of a dictionary in the engine's options) into a document's.

#include "framework/dictionarynameidmapping.h"
#include "framework/wordalignmentrecord.h"
#include "platform/com/dispatch.h"

class DictionaryNameIDMappingWithPrefsObj {
public:
    // A record names a dictionary the engine's list lacks.
    struct BadRemoteID {};

    // Reads the engine's dictionary list from its options object.
    DictionaryNameIDMappingWithPrefsObj(DictionaryNameIDMapping& document, IDispatch* options);

    // A copy of `record` in the document's numbering; a dictionary new to the
    // document is added to its table. No dictionary stays no dictionary.
    WordAlignmentRecord MapRecord(const WordAlignmentRecord& record);

private:
    DictionaryNameIDMapping& fDocument;
    DictionaryNameIDMapping fRemote;
};
