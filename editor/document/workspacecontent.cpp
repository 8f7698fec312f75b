#include "editor/document/workspacecontent.h"

#include "editor/document/annotationstreams.h"
#include "editor/document/checkedstream.h"
#include "editor/document/sentencestreams.h"
#include "editor/document/workspacestreamnames.h"
#include "platform/com/hresultexception.h"

bool ReadWorkspaceContent(Storage& root, WorkspaceContent& w) {
    const StoredSentenceStates states = ReadStoredSentenceStates(root);
    try {
        ReadTextsAndBoundaries(w.db, *OpenWorkspaceStream(root, kSrcTextStream),
                               *OpenWorkspaceStream(root, kTrgTextStream),
                               *OpenWorkspaceStream(root, kSentenceBoundariesStream), states);
        for (const char16_t* engine : {kEngineInfo3Stream, kEngineInfoStream}) {
            ReadOptionalStream(root, engine, [](Stream& s) {
                ReadWideStringFromStream(s);
                ReadWideStringFromStream(s);
            });
        }
    } catch (...) {
        return false;
    }
    ReadOptionalStream(root, kPOSSettingsInfoStream,
                       [&](Stream& s) { StreamPOSSettings(w.db, false, s); });
    ReadOptionalStream(root, kDictionarySourceInfoStream,
                       [&](Stream& s) { StreamDictionarySources(w.db, false, s); });
    LogDamagedSentenceStates(states);
    ReadOptionalStream(root, kLayoutInfoStream, [&](Stream& s) { w.layout = ReadLayoutStream(s); });
    ReadOptionalStream(root, kDictionaryNamesStream,
                       [&](Stream& s) { StreamDictionaryNames(w.names, false, s); });
    return true;
}

void WriteWorkspaceContent(Storage& root, WorkspaceContent& w) {
    StreamTextStore(w.db, true, true, *CreateWorkspaceStream(root, kSrcTextStream));
    StreamTextStore(w.db, false, true, *CreateWorkspaceStream(root, kTrgTextStream));
    StreamSentenceBoundaries(w.db, true, *CreateWorkspaceStream(root, kSentenceBoundariesStream));
    StreamPOSSettings(w.db, true, *CreateWorkspaceStream(root, kPOSSettingsInfoStream));
    StreamDictionarySources(w.db, true, *CreateWorkspaceStream(root, kDictionarySourceInfoStream));
    StreamSentenceState(w.db, true, *CreateWorkspaceStream(root, kSentenceInfoStateStream));
    StreamSentenceState2(w.db, true, *CreateWorkspaceStream(root, kSentenceInfoState2Stream));
    WriteLayoutStream(*CreateWorkspaceStream(root, kLayoutInfoStream), w.layout);
    StreamDictionaryNames(w.names, true, *CreateWorkspaceStream(root, kDictionaryNamesStream));
    ThrowIfFailed(root.Commit(STGC_ONLYIFCURRENT));
}
