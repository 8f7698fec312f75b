/*
 * Takes a record's dictionary number from the engine's numbering to the document's by way of the
 * name. The constructor reads the engine's names once; MapRecordInPlace uses the engine number as
 * an index into them, finds or adds that name in the document's table, and remembers the answer
 * for the next record.
 */
#include "editor/document/dictionarynameidmappingwithprefsobj.h"

#include "engine/dictionarylist.h"

namespace {

std::optional<int32_t> ChangeCountOf(const EngineOptionsPtr& options) {
    try {
        return options.GetChangeCount();
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace

// The members are initialised in the order the class declares them, which is what puts the change
// count before the names; keep that order.
DictionaryNameIDMappingWithPrefsObj::DictionaryNameIDMappingWithPrefsObj(
    DictionaryNameIDMapping& document, IDispatch* options)
    : fDocument(document), fOptions(options), fOptionsIdentity(options),
      fChangeCount(options ? ChangeCountOf(fOptions) : std::nullopt),
      fRemoteNames(DictionaryListFromEngine(options)) {}

bool DictionaryNameIDMappingWithPrefsObj::IsCurrentFor(IDispatch* options) const {
    if (options != fOptionsIdentity)
        return false;
    // Without options the list is always empty.
    if (!options)
        return true;
    // Two empty optionals compare equal, so without the first test options that cannot give a
    // count would pass as unchanged.
    return fChangeCount && ChangeCountOf(fOptions) == fChangeCount;
}

WordAlignmentRecord
DictionaryNameIDMappingWithPrefsObj::MapRecord(const WordAlignmentRecord& record) {
    WordAlignmentRecord mapped = record;
    MapRecordInPlace(mapped);
    return mapped;
}

void DictionaryNameIDMappingWithPrefsObj::MapRecordInPlace(WordAlignmentRecord& record) {
    const uint32_t remoteID = record.GetDictID();
    if (remoteID == kNoDictionaryID) {
        return;
    }
    if (remoteID >= fRemoteNames.size()) {
        throw BadRemoteID();
    }
    // The sizes differ on first use, when nothing is remembered yet. A changed clear count means
    // the remembered numbers may now belong to other names, so they are all dropped.
    if (fDocumentIDs.size() != fRemoteNames.size() ||
        fDocumentClears != fDocument.GetClearCount()) {
        fDocumentIDs.assign(fRemoteNames.size(), std::nullopt);
        fDocumentClears = fDocument.GetClearCount();
    }
    std::optional<int32_t>& documentID = fDocumentIDs[remoteID];
    // Should the lookup or the adding throw, the slot stays empty and the record keeps its number.
    if (!documentID) {
        const std::string& name = fRemoteNames[remoteID];
        int32_t found = 0;
        documentID = fDocument.FindByName(name, &found) ? found : fDocument.AddWithFreeId(name);
    }
    record.SetDictID(static_cast<uint32_t>(*documentID));
}
