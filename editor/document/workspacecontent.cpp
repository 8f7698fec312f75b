/*
 * Reads and writes a workspace's content straight from and to a storage. Reading takes the
 * sentence flags first, because the reading of the texts is given them, then the texts and
 * sentence ends, and applies the optional streams afterwards. Word records are read alongside and
 * put into the database only once its sentences exist. Writing makes the streams, fills in the
 * sentences and then commits.
 */
#include "editor/document/workspacecontent.h"

#include "editor/document/annotationstreams.h"
#include "editor/document/checkedstream.h"
#include "editor/document/dictionarysourcesreading.h"
#include "editor/document/sentencestreams.h"
#include "editor/document/workspaceimage.h"
#include "editor/document/workspacestreamnames.h"
#include "platform/com/hresultexception.h"

bool ReadWorkspaceContent(Storage& root, WorkspaceContent& w) {
    // The word records are read aside while the rest is.
    const std::unique_ptr<DictionarySourcesReading> wordRecords =
        DictionarySourcesReading::Start(root);
    const StoredSentenceStates states = ReadStoredSentenceStates(root);
    SentenceTextLengths lengths;
    try {
        ReadTextsAndBoundaries(w.db, *OpenWorkspaceStream(root, kSrcTextStream),
                               *OpenWorkspaceStream(root, kTrgTextStream),
                               *OpenWorkspaceStream(root, kSentenceBoundariesStream), states, {},
                               wordRecords ? &lengths : nullptr);
        for (const char16_t* engine : {kEngineInfo3Stream, kEngineInfoStream}) {
            ReadOptionalStream(root, engine, [](Stream& s) {
                ReadWideStringFromStream(s);
                ReadWideStringFromStream(s);
            });
        }
    } catch (...) {
        // Only the texts, the sentence ends and the engine strings are inside this try; `w` may be
        // partly filled by the time false is returned.
        return false;
    }
    ReadOptionalStream(root, kPOSSettingsInfoStream,
                       [&](Stream& s) { StreamPOSSettings(w.db, false, s); });
    // `lengths` was asked for only if this reader exists, and is moved out here, so nothing may
    // use it afterwards.
    if (wordRecords)
        wordRecords->Keep(w.db, {}, std::move(lengths));
    LogDamagedSentenceStates(states);
    ReadOptionalStream(root, kLayoutInfoStream, [&](Stream& s) { w.layout = ReadLayoutStream(s); });
    ReadOptionalStream(root, kDictionaryNamesStream,
                       [&](Stream& s) { StreamDictionaryNames(w.names, false, s); });
    return true;
}

void WriteWorkspaceContent(Storage& root, WorkspaceContent& w) {
    WorkspaceImage image(w.db);
    image.MakeStreams(root, [&](const char16_t* name) {
        if (name == kLayoutInfoStream)
            WriteLayoutStream(*CreateWorkspaceStream(root, name), w.layout);
        else if (name == kDictionaryNamesStream)
            StreamDictionaryNames(w.names, true, *CreateWorkspaceStream(root, name));
    });
    image.WriteSentences([](const WorkspaceImage::Work& write) { write({}); });
    // With this flag the commit fails rather than overwrite what another opener has committed
    // meanwhile.
    ThrowIfFailed(root.Commit(STGC_ONLYIFCURRENT));
}
