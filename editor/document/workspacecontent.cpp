#include "editor/document/workspacecontent.h"

#include "editor/document/annotationstreams.h"
#include "editor/document/checkedstream.h"
#include "editor/document/sentencestreams.h"
#include "platform/com/hresultexception.h"

namespace {

template <class Read> void ReadOptional(Storage& root, const char16_t* name, Read read) {
    try {
        read(*OpenWorkspaceStream(root, name));
    } catch (...) {
    }
}

} // namespace

bool ReadWorkspaceContent(Storage& root, WorkspaceContent& w) {
    try {
        StreamTextStore(w.db, true, false, *OpenWorkspaceStream(root, u"SrcText"));
        StreamTextStore(w.db, false, false, *OpenWorkspaceStream(root, u"TrgText"));
        for (const char16_t* engine : {u"TranslationEngineInfo3", u"TranslationEngineInfo"}) {
            ReadOptional(root, engine, [](Stream& s) {
                ReadWideStringFromStream(s);
                ReadWideStringFromStream(s);
            });
        }
        StreamSentenceBoundaries(w.db, false, *OpenWorkspaceStream(root, u"SentenceBoundaries"));
    } catch (...) {
        return false;
    }
    ReadOptional(root, u"POSSettingsInfo", [&](Stream& s) { StreamPOSSettings(w.db, false, s); });
    ReadOptional(root, u"DictionarySourceInfo",
                 [&](Stream& s) { StreamDictionarySources(w.db, false, s); });
    ReadOptional(root, u"SentenceInfoState",
                 [&](Stream& s) { StreamSentenceState(w.db, false, s); });
    ReadOptional(root, u"SentenceInfoState2",
                 [&](Stream& s) { StreamSentenceState2(w.db, false, s); });
    ReadOptional(root, u"LayoutInfo", [&](Stream& s) { w.layout = ReadLayoutStream(s); });
    ReadOptional(root, u"DictionaryNames",
                 [&](Stream& s) { StreamDictionaryNames(w.names, false, s); });
    return true;
}

void WriteWorkspaceContent(Storage& root, WorkspaceContent& w) {
    StreamTextStore(w.db, true, true, *CreateWorkspaceStream(root, u"SrcText"));
    StreamTextStore(w.db, false, true, *CreateWorkspaceStream(root, u"TrgText"));
    StreamSentenceBoundaries(w.db, true, *CreateWorkspaceStream(root, u"SentenceBoundaries"));
    StreamPOSSettings(w.db, true, *CreateWorkspaceStream(root, u"POSSettingsInfo"));
    StreamDictionarySources(w.db, true, *CreateWorkspaceStream(root, u"DictionarySourceInfo"));
    StreamSentenceState(w.db, true, *CreateWorkspaceStream(root, u"SentenceInfoState"));
    StreamSentenceState2(w.db, true, *CreateWorkspaceStream(root, u"SentenceInfoState2"));
    WriteLayoutStream(*CreateWorkspaceStream(root, u"LayoutInfo"), w.layout);
    StreamDictionaryNames(w.names, true, *CreateWorkspaceStream(root, u"DictionaryNames"));
    ThrowIfFailed(root.Commit(STGC_ONLYIFCURRENT));
}
