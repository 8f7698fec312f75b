#include "editor/document/dictionarynameidmappingwithprefsobj.h"

#include "engine/dictionarylist.h"

#include <limits>

DictionaryNameIDMappingWithPrefsObj::DictionaryNameIDMappingWithPrefsObj(
    DictionaryNameIDMapping& document, IDispatch* options)
    : fDocument(document) {
    const std::vector<std::string> names = DictionaryListFromEngine(options);
    for (size_t position = 0; position < names.size(); ++position) {
        fRemote.Add(names[position], static_cast<int32_t>(position));
    }
}

WordAlignmentRecord
DictionaryNameIDMappingWithPrefsObj::MapRecord(const WordAlignmentRecord& record) {
    WordAlignmentRecord mapped = record;
    const uint32_t remoteID = record.GetDictID();
    if (remoteID == kNoDictionaryID) {
        return mapped;
    }
    std::string name;
    if (remoteID > uint32_t{std::numeric_limits<int32_t>::max()} ||
        !fRemote.FindByID(static_cast<int32_t>(remoteID), &name)) {
        throw BadRemoteID();
    }
    int32_t documentID = 0;
    if (!fDocument.FindByName(name, &documentID)) {
        documentID = fDocument.AddWithFreeId(name);
    }
    mapped.SetDictID(static_cast<uint32_t>(documentID));
    return mapped;
}
