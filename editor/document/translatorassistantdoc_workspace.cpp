// The document's workspace file: the eleven streams written and read in
// their order, the document emptied before a load, the save that asks for a
// name unless it is given a workspace name, and the save and open failures
// reported in the UI language.

#include "editor/document/translatorassistantdoc.h"

#include "editor/document/annotationstreams.h"
#include "editor/document/checkedstream.h"
#include "editor/document/dictionarysourcesreading.h"
#include "editor/document/documentremains.h"
#include "editor/document/editorexceptions.h"
#include "editor/document/editorwindows.h"
#include "editor/document/enginestreams.h"
#include "editor/document/fileerrortexts.h"
#include "editor/document/sentencestreams.h"
#include "editor/document/translatorassistantviewinterface.h"
#include "editor/document/workspaceimage.h"
#include "editor/document/workspacemessages.h"
#include "editor/document/workspacestreamnames.h"
#include "engine/enginelookup.h"
#include "framework/deferredfreeing.h"
#include "framework/hresultname.h"
#include "framework/localizedtext.h"
#include "framework/textconversions.h"
#include "platform/com/hresultexception.h"
#include "platform/ui/docmanager.h"
#include "platform/ui/doctemplate.h"
#include "platform/ui/documentexceptions.h"
#include "platform/ui/longwork.h"
#include "platform/ui/mdichildwnd.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/qtext.h"
#include "platform/ui/view.h"

#include <QFile>

#include <algorithm>

namespace {

constexpr char kWorkspaceExtension[] = ".twk";

// Making or writing a sentence's records costs about as much as moving this
// many units of text: the share of the work the sentences take.
constexpr uint64_t kWorkPerSentence = 64;
// Reading this many bytes of word records is as much work as moving a unit
// of text.
constexpr uint64_t kWordBytesPerUnit = 4;

// The streams every workspace has.
std::shared_ptr<Stream> OpenEssentialStream(Storage& root, const char16_t* name) {
    try {
        return OpenWorkspaceStream(root, name);
    } catch (const HResultException& e) {
        if (e.hr() == STG_E_FILENOTFOUND)
            throw WorkspaceFileCorrupted_NoSubStreamFound();
        throw;
    }
}

bool HasWorkspaceExtension(const std::string& path) {
    const size_t length = sizeof kWorkspaceExtension - 1;
    if (path.size() < length)
        return false;
    return std::equal(path.end() - length, path.end(), kWorkspaceExtension, [](char a, char b) {
        return (a >= 'A' && a <= 'Z' ? char(a - 'A' + 'a') : a) == b;
    });
}

} // namespace

void TranslatorAssistantDoc::DeleteContents() {
    StopAllWorkers();
    // With no pane left (a closing document) the old contents go whole and
    // are freed in the window's idle time.
    if (std::unique_ptr<DocumentRemains> remains = fDatabase.HandOverEverything()) {
        DeferredFreeing::Add(std::move(remains));
    } else {
        fDatabase.DropAllSentenceBoundaries();
        SentenceInfo& joined = fDatabase.GetSentence(0);
        // Unlocked first, so that the texts may go; the edit marks the
        // emptying leaves are cleared after it.
        joined.SetLocked(false);
        joined.SetPostEdited(false);
        for (bool source : {true, false}) {
            ChunkedArrayTextStore& store = fDatabase.GetTextStore(source);
            store.Replace(0, store.GetLength(), u"");
        }
    }
    SentenceInfo& sentence = fDatabase.GetSentence(0);
    sentence.SetLocked(false);
    sentence.SetPostEdited(false);
    sentence.SetTranslatedByMachine(false);
    sentence.SetUseSourceAsTranslation(false);
    // The sentence that remains is the old last one: none of its words may
    // outlive its text.
    sentence.SetWordRecords({});
    sentence.SetPOSSettings({});
    fDatabase.CommitUndo();
}

void TranslatorAssistantDoc::SaveToStorage() {
    // A failed write (a full disk among them) is reported by the save, in
    // words, like a failed open.
    try {
        WriteStreams();
    } catch (const HResultException& e) {
        throw PlatformOleException{e.hr()};
    }
}

void TranslatorAssistantDoc::WriteStreams() {
    Storage& root = *GetRootStorage();
    // What the document holds now is frozen here, at once, at the cost of
    // a handle a chunk of text and a few values a sentence; the streams are
    // made from it and written aside while the user goes on.
    WorkspaceImage image(fDatabase);
    image.MakeStreams(root, [&](const char16_t* name) {
        std::shared_ptr<Stream> stream = CreateWorkspaceStream(root, name);
        if (name == kEngineInfo3Stream)
            StreamEngineInfo(true, *stream);
        else if (name == kEngineInfoStream)
            StreamEngineInfoOld(true, *stream);
        else if (name == kLayoutInfoStream)
            StreamLayout(true, *stream);
        else if (name == kDictionaryNamesStream)
            StreamDictionaryNames(fDictionaryNames, true, *stream);
    });
    SavingContentAsItIsNow();
    LongWork work(image.Bytes());
    image.WriteSentences([&](const WorkspaceImage::Work& write) {
        work.RunAside([&](const LongWork::Progress& advance) {
            write(advance);
            ThrowIfFailed(root.Commit(STGC_ONLYIFCURRENT));
        });
    });
}

void TranslatorAssistantDoc::LoadFromStorage() {
    try {
        ReadStreams();
    } catch (const HResultException& e) {
        throw PlatformOleException{e.hr()};
    }
}

void TranslatorAssistantDoc::ReadStreams() {
    Storage& root = *GetRootStorage();
    const std::shared_ptr<Stream> source = OpenEssentialStream(root, kSrcTextStream);
    const std::shared_ptr<Stream> translation = OpenEssentialStream(root, kTrgTextStream);
    const std::shared_ptr<Stream> boundaries = OpenEssentialStream(root, kSentenceBoundariesStream);
    // The texts count by their units, the sentences (two ends each) by the
    // work of making them.
    const uint64_t sentences = kWorkPerSentence * (StreamBytesLeft(*boundaries) / 8);
    // The word records are read aside while the texts are.
    const std::unique_ptr<DictionarySourcesReading> wordRecords =
        DictionarySourcesReading::Start(root);
    const uint64_t wordBytes = wordRecords ? wordRecords->Size() : 0;
    LongWork work((StreamBytesLeft(*source) + StreamBytesLeft(*translation)) / 2 + sentences +
                  wordBytes / kWordBytesPerUnit);
    const StoredSentenceStates states = ReadStoredSentenceStates(root);
    SentenceTextLengths lengths;
    ReadSentencesAside(work, [&](const LongWork::Progress& advance) {
        ReadTextsAndBoundaries(
            fDatabase, *source, *translation, *boundaries, states,
            [&](size_t units) { advance(units); }, wordRecords ? &lengths : nullptr);
    });
    bool engineRead = false;
    ReadOptionalStream(root, kEngineInfo3Stream,
                       [&](Stream& stream) { engineRead = StreamEngineInfo(false, stream); });
    if (!engineRead)
        ReadOptionalStream(root, kEngineInfoStream,
                           [&](Stream& stream) { StreamEngineInfoOld(false, stream); });
    work.Advance(sentences);
    ReadSentencesAside(work, [&](const LongWork::Progress& advance) {
        ReadOptionalStream(root, kPOSSettingsInfoStream,
                           [&](Stream& stream) { StreamPOSSettings(fDatabase, false, stream); });
        if (wordRecords)
            wordRecords->Keep(
                fDatabase, [&](uint64_t bytes) { advance(bytes / kWordBytesPerUnit); },
                std::move(lengths));
    });
    LogDamagedSentenceStates(states);
    bool layoutRead = false;
    ReadOptionalStream(root, kLayoutInfoStream, [&](Stream& stream) {
        StreamLayout(false, stream);
        layoutRead = true;
    });
    if (!layoutRead)
        ResetLayout();
    ReadOptionalStream(root, kDictionaryNamesStream, [&](Stream& stream) {
        StreamDictionaryNames(fDictionaryNames, false, stream);
    });
}

void TranslatorAssistantDoc::ReadSentencesAside(
    LongWork& work, const std::function<void(const LongWork::Progress& advance)>& read) {
    // The sentences are seen by the document alone until its windows take
    // them up after the open, so they are made on a thread of their own
    // while the window answers; the document hears nothing of it meanwhile,
    // nor needs to: the open settles its state afterwards. Else they are
    // made here, between the window's turns.
    const std::vector<SentenceDatabaseWatcher*>& watchers = fDatabase.GetWatchers();
    const bool alone = fDatabase.SeenOnlyByItself() && watchers.size() == 1 && watchers[0] == this;
    if (!alone) {
        read([&](uint64_t units) { work.Advance(units); });
        return;
    }
    KeptWorkspaceLines lines;
    fDatabase.RemoveWatcher(this);
    try {
        work.RunAside(
            [&](const LongWork::Progress& advance) { lines.During([&] { read(advance); }); });
    } catch (...) {
        fDatabase.AddWatcher(this);
        lines.Log();
        throw;
    }
    fDatabase.AddWatcher(this);
    lines.Log();
}

bool TranslatorAssistantDoc::StreamEngineInfo(bool writing, Stream& stream) {
    if (writing) {
        ComPtr<IDispatch> options = fSaveEnginePrefsInFile ? GetEnginePreferences() : nullptr;
        WriteEngineInfoStream(stream, GetCurrentEngineInfoPtr().GetLanguagePairNameA(),
                              options.get());
        return true;
    }
    bool read = false;
    ReadLoggingErrors(WorkspaceLine::EngineInfo, [&] { read = ReadEngineInfo(stream); });
    return read;
}

void TranslatorAssistantDoc::StreamEngineInfoOld(bool writing, Stream& stream) {
    if (writing) {
        EnsureSuite();
        WriteEngineInfoStreamOld(stream, fSuite);
    } else {
        ReadLoggingErrors(WorkspaceLine::EngineInfo, [&] { ReadEngineInfoOld(stream); });
    }
}

void TranslatorAssistantDoc::TakeUpStoredSuite(const TranslationEngineObjectSuite& suite) {
    StopBackgroundWork();
    const TranslationEngineInfoPtr& description = suite.GetEngineInfo();
    if (!description.IsNull())
        fEngineOptionsWatcher.currentLanguagePair = description.GetLanguagePairNameA();
    AdoptSuite(suite);
    OnEngineChanged();
}

bool TranslatorAssistantDoc::ReadEngineInfo(Stream& stream) {
    bool inFile = fSaveEnginePrefsInFile;
    TakeUpStoredSuite(ReadEngineInfoStream(stream, inFile));
    if (!inFile) {
        const TranslationEngineInfoPtr description = GetCurrentEngineInfoPtr();
        ComPtr<IDispatch> options = GetEnginePreferences();
        if (fLoadStoredConfiguration)
            LoadEngineConfiguration(GetStoreEngineConfigurationLocally(), description,
                                    options.get());
        AttachErrorAlerter(options.get());
    }
    SetSaveEnginePrefsInFile(inFile);
    return true;
}

void TranslatorAssistantDoc::ReadEngineInfoOld(Stream& stream) {
    const std::u16string id = ReadWideStringFromStream(stream);
    TakeUpStoredSuite(TranslationEngineObjectSuite(ResolveEngineForPair({})));
    // The record names the engine by its ID, so the ID is what must match.
    if (MultiByteToWide(GetCurrentEngineInfoPtr().GetIDA()) == id)
        LoadOptionsFromStream(stream, GetEnginePreferences().get());
}

void TranslatorAssistantDoc::StreamLayout(bool writing, Stream& stream) {
    if (writing) {
        WorkspaceLayout layout{fSourceFont, fTranslationFont, {}};
        layout.viewLayouts.assign(DocumentViews().size(), kDefaultLayoutName);
        WriteLayoutStream(stream, layout);
        return;
    }
    try {
        ApplyLayout(ReadLayoutStream(stream));
    } catch (...) {
        LogWorkspaceLine(WorkspaceLine::LayoutInfo);
        ResetLayout();
    }
}

void TranslatorAssistantDoc::ResetLayout() {
    // The shared fonts of the languages; every window keeps the one layout.
    fSourceFont = LOGFONTA{};
    fTranslationFont = LOGFONTA{};
    RefreshAllViews();
}

void TranslatorAssistantDoc::ApplyLayout(const WorkspaceLayout& layout) {
    fSourceFont = layout.sourceFont;
    fTranslationFont = layout.translationFont;
    // Every view has the one layout there is. A view window is opened for
    // each name beyond the views, within reason, and the windows beyond the
    // names are closed, but for the document's first.
    const std::vector<TranslatorAssistantViewInterface*> views = DocumentViews();
    const size_t wanted = std::min(layout.viewLayouts.size(), kMaxViewWindows);
    if (DocTemplate* docTemplate = GetDocTemplate()) {
        for (size_t count = views.size(); count < wanted; ++count) {
            MDIChildWnd* frame = docTemplate->CreateNewFrame(this);
            if (!frame)
                break;
            docTemplate->InitialUpdateFrame(frame, this);
        }
    }
    for (size_t index = std::max<size_t>(wanted, 1); index < views.size(); ++index) {
        auto* view = dynamic_cast<View*>(views[index]);
        if (MDIChildWnd* frame = view ? view->GetParentFrame() : nullptr)
            frame->close();
    }
    RefreshAllViews();
}

bool TranslatorAssistantDoc::DoSave(const std::string& path, bool replace) {
    std::string name = HasWorkspaceExtension(path) ? path : std::string();
    if (name.empty()) {
        name = GetPathName();
        if (name.empty() && replace) {
            // Unlike the class library, a space may stay in the proposal.
            const std::string title = GetTitle().substr(0, GetTitle().find_first_of("#%;/\\"));
            name = QFile::encodeName(QStringFromAnsi(title)).toStdString();
            if (DocTemplate* docTemplate = GetDocTemplate()) {
                const std::string extension = docTemplate->GetDocString(DocTemplate::filterExt);
                if (!extension.empty() && extension[0] == '.')
                    name += extension;
            }
        }
        DocManager* manager = DocManager::Current();
        if (!manager || !manager->DoPromptFileName(
                            name, replace ? AFX_IDS_SAVEFILE : AFX_IDS_SAVEFILECOPY,
                            OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, false, GetDocTemplate()))
            return false;
    }
    // Given a path, the base removes nothing when the save fails; nor is
    // there anything to remove, since a file is put in place whole or not at
    // all.
    return CompoundFileDocument::DoSave(name, replace);
}

void TranslatorAssistantDoc::ReportSaveLoadException(const std::string& path,
                                                     std::exception_ptr failure, bool saving,
                                                     UINT defaultId) {
    try {
        std::rethrow_exception(failure);
    } catch (const PlatformOleException& e) {
        // Every storage failure in words; one without words still names
        // what failed besides its code.
        std::string text = StorageErrorText(e.sc, saving);
        if (text.empty())
            text = FormatSaveLoadMessage(defaultId, {}) + " (" + HResultName(e.sc) + ")";
        AfxMessageBox(text, MB_ICONEXCLAMATION, defaultId);
        return;
    } catch (...) {
    }
    CompoundFileDocument::ReportSaveLoadException(path, failure, saving, defaultId);
}

std::string TranslatorAssistantDoc::FormatSaveLoadMessage(UINT id, const std::string& name) {
    switch (id) {
    case AFX_IDP_ASK_TO_SAVE: {
        // The class library's English text, else the Japanese.
        const std::string japanese = ByUILanguage("", "%1 に変更内容を保存しますか？");
        if (!japanese.empty())
            return FillFormat(japanese, {name}, "%1");
        break;
    }
    case AFX_IDP_FAILED_TO_OPEN_DOC:
        return ByUILanguage("Failed to open document.", "ドキュメントのオープンの失敗しました。");
    case AFX_IDP_FAILED_TO_SAVE_DOC:
        return ByUILanguage("Failed to save document.", "ドキュメントの保存に失敗しました。");
    default:
        break;
    }
    return CompoundFileDocument::FormatSaveLoadMessage(id, name);
}

void TranslatorAssistantDoc::PreCloseFrame(MDIChildWnd* frame) {
    if (EditorWindows* windows = GetEditorWindows())
        windows->UpdateSentenceProperties(SentenceFlagCounts{}, 0);
    CompoundFileDocument::PreCloseFrame(frame);
}
