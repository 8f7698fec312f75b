// The document as its own engine owner, against the registered stand-in:
// pair changes carry the fonts over and ask alert 119 (answered through the
// real dialog), a pair is remembered only once its engine was taken up,
// unusable user dictionaries are dropped, the engine options may stay with
// the workspace, the HTML source mode command, and changes of the shared
// fonts and engine configurations made by another process.

#include "editor/document/documenttesting.h"

#include "editor/document/translatorassistantpreffile.h"
#include "editor/document/workerthread.h"
#include "engine/dictionarylist.h"
#include "engine/enginegenerations.h"
#include "engine/enginelookup.h"
#include "engine/engineoptionsptr.h"
#include "framework/apptesting.h"
#include "framework/commonpreffiles.h"
#include "framework/objectprefvalue.h"
#include "platform/testing/childprocess.h"
#include "platform/testing/dialogdriver.h"
#include "platform/testing/tempdir.h"
#include "platform/ui/dialogcontrols.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>

namespace {

// Drives documents through pair changes, dictionary pruning, option storage and registry
// notifications, then checks the document, the preference file and the registry. The tests share
// preferences and registry keys that outlive a single document, so the tables of cases reset the
// values they depend on and close their documents with CloseAll before the next row. DocumentOf
// gives the usual starting point: a running engine, settled sentence ends and two distinguishable
// fonts. The watcher tests have a child process write to a key and then run idle turns, because a
// document takes up such changes only in its idle work.
constexpr const char* kFontsKey = "Software\\Varnel\\Quorin\\CommonPreferences\\Fonts";
constexpr const char* kEnginesKey =
    "Software\\Varnel\\Quorin\\CommonPreferences\\Translation Engine";

LOGFONTA Font(const char* face) {
    LOGFONTA font{};
    font.lfHeight = -12;
    font.lfWeight = FW_NORMAL;
    // At most LF_FACESIZE - 1 characters are copied into a zeroed structure, so the name stays
    // terminated even when it is cut.
    std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    return font;
}

// The face of a document font; empty for the shared-font marker.
std::string Face(const LOGFONTA& font) {
    return TranslatorAssistantDoc::IsSharedFontMarker(font) ? std::string() : font.lfFaceName;
}

std::optional<std::string> StoredPair() {
    std::string pair;
    // A missing value gives nullopt, which the tests tell apart from a stored pair that is empty.
    if (!TranslatorAssistantPrefFile().GetString("CurrentLanguagePair", pair))
        return std::nullopt;
    return pair;
}

int32_t SentencesNeedingEndCheck(TranslatorAssistantDoc* document) {
    SentenceDatabase& database = document->GetSentenceDatabase();
    int32_t count = 0;
    for (int32_t index = 0; index < database.GetSentenceCount(); ++index)
        count += database.GetSentence(index).NeedsEndCheck();
    return count;
}

class DocumentEngine : public DocumentTest {
protected:
    // A document of the pair with two scanned sentences (or none), its
    // engine started and its fonts set apart.
    TranslatorAssistantDoc* DocumentOf(const std::string& pair, bool withText) {
        TranslatorAssistantDoc* document = NewDocument(pair);
        // Asking for the engine starts it, so later steps work on a running engine and not on one
        // that the pair change itself would have to start.
        document->GetEngine();
        if (withText) {
            SetSource(document, u"Good dog. Bad cat.");
            // Scanning to the end settles the sentence ends, so flags found later come from the
            // step under test.
            EXPECT_TRUE(ScanToTheEnd(document));
        }
        // Two different faces let a test tell a swapped font from a kept one or a reset one.
        document->SourceFont() = Font("SourceFace");
        document->TranslationFont() = Font("TranslationFace");
        return document;
    }
};

TEST_F(DocumentEngine, APairChangeCarriesTheFontsOverAndOffersARecheck) {
    struct Case {
        const char* name;
        const char* from;
        const char* to;
        bool withText;
        bool askingOff;
        std::optional<int> answer; // the dialog shows when set
        // An empty face here means that the font is expected to be the shared-font marker.
        const char* sourceFace;
        const char* translationFace;
        bool rechecked;
    };
    // The swapped rows differ only in text, asking and answer. With asking turned off no dialog
    // shows, yet the sentences are rechecked, as if the answer had been yes. "NewTargetOnly" keeps
    // Japanese as its source, so no question comes although asking is on, and only the translation
    // font is reset. "NewSourceOnly" goes from English to Chinese, so the question comes, the
    // source font is reset and the Japanese font stays.
    const Case cases[] = {
        {"SwappedRecheck", "Chinese to Japanese", "Japanese to Chinese", true, false, IDOK,
         "TranslationFace", "SourceFace", true},
        {"SwappedDontCheck", "Chinese to Japanese", "Japanese to Chinese", true, false, IDCANCEL,
         "TranslationFace", "SourceFace", false},
        {"SwappedEmptyDocument", "Chinese to Japanese", "Japanese to Chinese", false, false,
         std::nullopt, "TranslationFace", "SourceFace", false},
        {"SwappedAskingOff", "Chinese to Japanese", "Japanese to Chinese", true, true, std::nullopt,
         "TranslationFace", "SourceFace", true},
        {"NewTargetOnly", "Japanese to English", "Japanese to Chinese", true, false, std::nullopt,
         "SourceFace", "", false},
        {"NewSourceOnly", "English to Japanese", "Chinese to Japanese", true, false, IDCANCEL, "",
         "TranslationFace", false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Written for both values, because the preference outlives the document and a 0 from one
        // row would otherwise reach the next.
        Info().CreatePrefFile()->SetLong("AskBeforeRecheckSentEndsOnLangPairChange",
                                         test.askingOff ? 0 : 1);
        TranslatorAssistantDoc* document = DocumentOf(test.from, test.withText);
        ASSERT_EQ(document->GetCurrentLanguagePair(), test.from);
        // The count before the change is the baseline, as the empty document may already hold a
        // sentence that needs its end checked.
        const int32_t unsettled = SentencesNeedingEndCheck(document);
        const int chooserUpdates = windows.chooserUpdates;
        DialogDriver driver;
        // The answer is queued before the change, since the dialog opens and closes inside
        // SetCurrentLanguagePair.
        if (test.answer)
            driver.Answer({*test.answer});

        document->SetCurrentLanguagePair(test.to);

        // Rows without an answer must show no dialog at all.
        EXPECT_EQ(driver.Seen().size(), test.answer ? 1u : 0u);
        if (!driver.Seen().empty()) {
            EXPECT_TRUE(driver.Seen()[0].texts.at(IDOK).contains("Recheck"));
        }
        EXPECT_EQ(Face(document->SourceFont()), test.sourceFace);
        EXPECT_EQ(Face(document->TranslationFont()), test.translationFace);
        EXPECT_EQ(SentencesNeedingEndCheck(document) > unsettled, test.rechecked);
        EXPECT_EQ(document->GetCurrentLanguagePair(), test.to);
        EXPECT_EQ(StoredPair(), test.to) << "new documents start from it";
        // The engine's own description has to follow too; the pair string alone would change even
        // if the old engine stayed.
        EXPECT_EQ(TranslationEngineInfoPtr(document->GetEngineInfo().get()).GetLanguagePairNameA(),
                  test.to);
        EXPECT_GT(windows.chooserUpdates, chooserUpdates);
        CloseAll();
    }
}

TEST_F(DocumentEngine, ThePairInUseChangesNothing) {
    TranslatorAssistantDoc* document = DocumentOf("Chinese to Japanese", true);
    // Removed after the document was set up, so that a write by the call below would show.
    TranslatorAssistantPrefFile().DeleteValue("CurrentLanguagePair");
    // Holding this reference keeps the engine object alive, so a newly created engine could not
    // turn up at the same address and pass the comparison below.
    const ComPtr<IDispatch> engine = document->GetEngine();
    DialogDriver driver;
    document->SetCurrentLanguagePair("Chinese to Japanese");
    EXPECT_TRUE(driver.Seen().empty());
    EXPECT_EQ(StoredPair(), std::nullopt) << "nothing written";
    EXPECT_EQ(document->GetEngine(), engine);
    EXPECT_EQ(Face(document->SourceFont()), "SourceFace");
}

TEST_F(DocumentEngine, APairWhoseEngineCannotStartIsNotRemembered) {
    TranslatorAssistantDoc* document = DocumentOf("English to Japanese", true);
    {
        // The profile lasts only for this block, so the document made afterwards can start its
        // engine again.
        ScopedStandInProfile noEngine("noEngine");
        EXPECT_ANY_THROW(document->SetCurrentLanguagePair("Japanese to English"));
    }
    // ChangePair stores the pair after the engine was resolved and taken up, so an exception from
    // either step leaves the earlier value in place.
    EXPECT_EQ(StoredPair(), "English to Japanese");
    // The next document starts from a pair that works.
    TranslatorAssistantDoc* next = NewDocument(*StoredPair());
    EXPECT_TRUE(next->GetEngine());
}

TEST_F(DocumentEngine, ChangingThePairQuietlyRechecksAsTold) {
    struct Case {
        const char* name;
        int mode;
        bool rechecked;
    };
    // Modes 1 and 2 are the asking and the unconditional recheck of ChangePair; 0 matches neither
    // and leaves the flags alone.
    for (const Case& test :
         {Case{"Ask", 1, true}, Case{"Always", 2, true}, Case{"Never", 0, false}}) {
        SCOPED_TRACE(test.name);
        TranslatorAssistantDoc* document = DocumentOf("Chinese to Japanese", true);
        DialogDriver driver;
        // Queued for each mode, so a dialog that should not come would be answered and then
        // counted below.
        driver.Answer({IDOK});
        document->ChangeLanguagePair("Japanese to Chinese", test.mode);
        EXPECT_EQ(driver.Seen().size(), test.mode == 1 ? 1u : 0u);
        EXPECT_EQ(SentencesNeedingEndCheck(document) > 0, test.rechecked);
        EXPECT_EQ(document->GetCurrentLanguagePair(), "Japanese to Chinese");
        // ChangeLanguagePair passes false for storeAsLast, so the stored pair stays the one the
        // document was opened with.
        EXPECT_EQ(StoredPair(), "Chinese to Japanese") << "not the program's last pair";
        CloseAll();
    }
}

TEST_F(DocumentEngine, UserDictionariesTheEngineCannotUseAreDropped) {
    TempDir folder("document-dictionaries");
    const std::filesystem::path good = folder / "good.UD";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // engine is asked about it.
    std::ofstream(good) << "dog\t犬\tNoun\n";
    TranslatorAssistantDoc* document = DocumentOf("English to Japanese", false);
    ComPtr<IDispatch> options = document->GetEnginePreferences();
    const std::string builtin = DictionaryListFromEngine(options.get()).at(0);
    const std::string usable = "file://" + good.string();
    const std::string missing = "file://" + (folder / "missing.UD").string();
    // The missing file stands between the other two, so the check below also shows that the
    // remaining names keep their order.
    DictionaryListToEngine(options.get(), {builtin, missing, usable});
    ClearErrorLines();
    // These are the running engine's own options, the only ones whose dictionary list is pruned.
    document->AttachErrorAlerter(options.get());
    EXPECT_EQ(DictionaryListFromEngine(options.get()), (std::vector<std::string>{builtin, usable}));
    const std::vector<std::string> lines = ErrorLines();
    // One line for the one dropped dictionary, and none for those that stay.
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "Unloading old, damaged or missing User Dictionary."),
              1);

    // Another options object keeps its list.
    ComPtr<IDispatch> other =
        EngineGenerations(document->GetCurrentEngineInfoPtr().CreateEngine().get())
            .GetPreferences();
    // These options come from a separately created engine. AttachErrorAlerter compares pointers
    // with the suite's own preferences, so the missing file stays listed.
    DictionaryListToEngine(other.get(), {builtin, missing});
    document->AttachErrorAlerter(other.get());
    EXPECT_EQ(DictionaryListFromEngine(other.get()), (std::vector<std::string>{builtin, missing}));
}

// A translated record's dictionary is looked up in the engine's list as it
// is when the record comes, however the list changed since the last one.
TEST_F(DocumentEngine, TranslatedRecordsFollowTheEnginesDictionaryList) {
    // Each change leaves the engine's list as {its system dictionary, "User.UD"}.
    struct Case {
        const char* name;
        std::function<void(TranslatorAssistantDoc*, const std::vector<std::string>&)> change;
    };
    // The list changes in three ways: inside the running options, through the stored configuration
    // and a reload, and by exchanging the engine and options objects of the suite.
    const Case cases[] = {
        {"ADictionaryAdded",
         [](TranslatorAssistantDoc* document, const std::vector<std::string>& list) {
             DictionaryListToEngine(document->GetEnginePreferences().get(), list);
         }},
        {"TheConfigurationReloaded",
         [](TranslatorAssistantDoc* document, const std::vector<std::string>& list) {
             const TranslationEngineInfoPtr description = document->GetCurrentEngineInfoPtr();
             // The configuration is built on an engine of its own, so the running options still
             // hold the old list until the reload.
             ComPtr<IDispatch> stored =
                 EngineGenerations(description.CreateEngine().get()).GetPreferences();
             DictionaryListToEngine(stored.get(), list);
             VrPrefsFile_TranslationEnginePrefs shared;
             const KeyInUse key(shared);
             PersistObjectToPrefValue(stored.get(), key.get(), description.GetIDA());
             document->ReloadEngineConfiguration();
         }},
        {"AnotherEngine",
         [](TranslatorAssistantDoc* document, const std::vector<std::string>& list) {
             ComPtr<IDispatch> engine = document->GetCurrentEngineInfoPtr().CreateEngine();
             ComPtr<IDispatch> options = EngineGenerations(engine.get()).GetPreferences();
             DictionaryListToEngine(options.get(), list);
             document->ReplaceSuiteObjects(engine.get(), options.get(),
                                           document->GetEngineInfo().get());
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Removes the configuration that the reload row stores, which would otherwise give the
        // next row's document a changed list from the start.
        RegDeleteTreeA(HKEY_CURRENT_USER, kEnginesKey);
        TranslatorAssistantDoc* document = DocumentOf("English to Japanese", false);
        const std::string system =
            DictionaryListFromEngine(document->GetEnginePreferences().get()).at(0);
        // Maps a single record that names a dictionary by its position in the engine's list, then
        // looks up the name behind the document-wide ID it was given. The result is empty if the
        // record was dropped or the ID is unknown.
        auto nameOf = [&](uint32_t engineID) {
            const std::vector<WordAlignmentRecord> mapped = document->MapDictionarySources(
                {WordAlignmentRecord({{0, 1}}, {{0, 1}}, engineID, 1, 0, 0)}, 5, 4);
            std::string name;
            if (mapped.size() == 1)
                document->GetDictionaryNames().FindByID(int32_t(mapped[0].GetDictID()), &name);
            return name;
        };
        // This lookup comes before the change on purpose: it makes the document build its mapping
        // from the old list, so a mapping that was not renewed would fail the checks below.
        EXPECT_EQ(nameOf(0), system);
        // "User.UD" has no file URL prefix, so pruning keeps it although no such file exists.
        test.change(document, {system, "User.UD"});
        ClearErrorLines();
        EXPECT_EQ(nameOf(1), "User.UD");
        // Position 0 must still give the system dictionary after the list has grown.
        EXPECT_EQ(nameOf(0), system);
        EXPECT_TRUE(ErrorLines().empty());
        CloseAll();
    }
}

// The state is left in the sense of ended: attaching the sink clears it.
TEST_F(DocumentEngine, AttachingTheErrorSinkLeavesTheErrorState) {
    TranslatorAssistantDoc* document = DocumentOf("English to Japanese", true);
    SetTakeOverFailureForTesting(E_FAIL);
    document->GetSentenceDatabase().GetSentence(0).SetNeedsTranslation(true);
    // The request only notes the range; the translator starts, and fails, in the idle turns that
    // follow.
    document->RequestTranslation(0, 0);
    ASSERT_TRUE(IdleUntil(document, [&] { return document->IsInEngineErrorState(); }));
    // Lifted before the sink is attached, so that the cleared state is not followed by another
    // forced failure.
    SetTakeOverFailureForTesting(S_OK);
    document->AttachErrorAlerter(document->GetEnginePreferences().get());
    EXPECT_FALSE(document->IsInEngineErrorState());
    EXPECT_EQ(document->GetBackgroundStatusText(), "Idle");
}

TEST_F(DocumentEngine, EngineOptionsKeptInTheWorkspaceStayOutOfTheRegistry) {
    struct Case {
        const char* name;
        bool inFile;
    };
    for (const Case& test : {Case{"Registry", false}, Case{"Workspace", true}}) {
        SCOPED_TRACE(test.name);
        // Starts each row without stored configurations, so a value found at the end was written
        // by this row.
        RegDeleteTreeA(HKEY_CURRENT_USER, kEnginesKey);
        TranslatorAssistantDoc* document = DocumentOf("English to Japanese", false);
        document->SetSaveEnginePrefsInFile(test.inFile);
        const TranslationEngineInfoPtr description = document->GetCurrentEngineInfoPtr();
        ComPtr<IDispatch> running = document->GetEnginePreferences();
        EngineOptionsPtr(running.get()).PutString(u"HTML", u"1");

        // The workspace's options are the engine's own: a rebuilt engine
        // takes them rather than the registry's.
        ComPtr<IDispatch> rebuilt =
            document->CreateOptionsWithStoredConfiguration(false, description);
        // The same object comes back only when the workspace keeps the options; otherwise the base
        // class supplies another one.
        EXPECT_EQ(rebuilt == running, test.inFile);

        document->SaveEngineConfiguration(false, description, running.get());
        VrPrefsFile_TranslationEnginePrefs shared;
        std::vector<BYTE> stored;
        // Reading succeeds only if a value exists under the engine's ID, which must be so just
        // when the options are not kept in the file.
        EXPECT_EQ(shared.GetBinary(description.GetIDA(), stored), !test.inFile);
        CloseAll();
    }
}

TEST_F(DocumentEngine, TheHTMLSourceModeCommandSwitchesTheEngineOption) {
    TranslatorAssistantDoc* document = DocumentOf("English to Japanese", false);
    // Asks for the command's state the way a menu would, through OnCmdMsg, and returns what the
    // handler set.
    auto state = [&] {
        CmdUI ui(TranslatorAssistantDoc::ID_HTML_SOURCE_MODE);
        EXPECT_TRUE(document->OnCmdMsg(TranslatorAssistantDoc::ID_HTML_SOURCE_MODE,
                                       CommandCode::Update, &ui));
        return ui;
    };
    const EngineOptionsPtr options(document->GetEnginePreferences().get());
    // An absent option reads as an empty string, which counts as off, so the first command turns
    // the mode on.
    EXPECT_EQ(options.GetString(u"HTML"), u"") << "absent";
    EXPECT_EQ(state().enabled(), true);
    // Three rounds show switching on, off, and on again from a stored "0" and not only from an
    // absent value.
    for (const char16_t* expected : {u"1", u"0", u"1"}) {
        document->OnCmdMsg(TranslatorAssistantDoc::ID_HTML_SOURCE_MODE, CommandCode::Execute,
                           nullptr);
        EXPECT_EQ(options.GetString(u"HTML"), expected);
    }
}

// A watch of the test's own on a key, to know when another process's
// change has arrived.
class ChangeSeen : public RegistryKeyWatcher::Notifier {
public:
    explicit ChangeSeen(const char* key)
        : watcher_(this, HKEY_CURRENT_USER, key, true,
                   REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET) {}
    // The watch is stopped while the object is still whole, because it reports to this object's
    // Changed.
    ~ChangeSeen() override { watcher_.Stop(); }
    void Changed() override { seen = true; }
    // Atomic, since the notification need not arrive on the thread that polls it. Declared before
    // watcher_, so it is initialised before the watch can report anything.
    std::atomic<bool> seen{false};

private:
    RegistryKeyWatcher watcher_;
};

void WriteFromAnotherProcess(const char* key) {
    ChildProcess peer(REGISTRY_PEER, {"set", key, "probe", "1"});
    // A failed ASSERT returns only from this helper; the calling test goes on with a failure
    // recorded.
    ASSERT_TRUE(peer.started());
    // Waiting for the exit means the value has been written by the time the helper returns.
    EXPECT_EQ(peer.wait(), 0);
}

class DocumentWatchers : public DocumentEngine {
protected:
    void SetUp() override {
        DocumentEngine::SetUp();
        // Both keys are created before any document opens, because Windows can only watch a key
        // that exists.
        for (const char* key : {kFontsKey, kEnginesKey}) {
            HKEY made = nullptr;
            RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &made,
                            nullptr);
            // Closing the handle leaves the key itself in the registry.
            RegCloseKey(made);
        }
    }
};

TEST_F(DocumentWatchers, AChangeOfTheSharedFontsRefreshesTheViews) {
    TranslatorAssistantDoc* document = DocumentOf("English to Japanese", false);
    TranslatorAssistantDoc* other = DocumentOf("Chinese to Japanese", false);
    // Each view has its own baseline, taken before the write, since opening documents may already
    // have refreshed it.
    const int before = ViewOf(document)->fontRefreshes;
    const int otherBefore = ViewOf(other)->fontRefreshes;
    WriteFromAnotherProcess(kFontsKey);
    // The refresh happens in the document's idle work, which takes the font change once no worker
    // is running.
    EXPECT_TRUE(IdleUntil(document, [&] { return ViewOf(document)->fontRefreshes > before; }));
    EXPECT_TRUE(IdleUntil(other, [&] { return ViewOf(other)->fontRefreshes > otherBefore; }))
        << "every document follows";
}

TEST_F(DocumentWatchers, AChangeOfTheSharedEngineOptionsReachesTheRunningEngine) {
    struct Case {
        const char* name;
        bool inFile;
        bool locally;
        bool followed;
    };
    // Only the first row leaves the document's watch on: keeping the options in the file or
    // storing them locally each turns it off.
    for (const Case& test : {Case{"Shared", false, false, true}, Case{"InFile", true, false, false},
                             Case{"Locally", false, true, false}}) {
        SCOPED_TRACE(test.name);
        RegDeleteTreeA(HKEY_CURRENT_USER, kEnginesKey);
        TranslatorAssistantDoc* document = DocumentOf("English to Japanese", false);
        const TranslationEngineInfoPtr description = document->GetCurrentEngineInfoPtr();
        // Bound to the live options object, so later reads show whether the running engine took
        // the shared value.
        const EngineOptionsPtr running(document->GetEnginePreferences().get());
        document->SetSaveEnginePrefsInFile(test.inFile);
        document->SetStoreEngineConfigurationLocally(test.locally);
        {
            // The shared configuration says HTML 1, written while the
            // document does not watch.
            const bool inFile = document->GetSaveEnginePrefsInFile();
            // Keeping the options in the file for a moment turns the watch off; the row's own
            // setting is put back after the write.
            document->SetSaveEnginePrefsInFile(true);
            ComPtr<IDispatch> stored =
                EngineGenerations(description.CreateEngine().get()).GetPreferences();
            EngineOptionsPtr(stored.get()).PutString(u"HTML", u"1");
            VrPrefsFile_TranslationEnginePrefs shared;
            const KeyInUse key(shared);
            PersistObjectToPrefValue(stored.get(), key.get(), description.GetIDA());
            document->SetSaveEnginePrefsInFile(inFile);
        }

        // Set up after the test's own write, so that it reports the child process's change and not
        // the preparation.
        ChangeSeen seen(kEnginesKey);
        // The probe value is only the trigger; what the document should pick up is the HTML value
        // stored above.
        WriteFromAnotherProcess(kEnginesKey);
        if (test.followed) {
            EXPECT_TRUE(IdleUntil(document, [&] { return running.GetString(u"HTML") == u"1"; }));
        } else {
            // Proving that nothing happens needs proof that the change has arrived; without this
            // wait the check could pass merely because the notification was still on its way.
            ASSERT_TRUE(WaitFor([&] { return seen.seen.load(); }));
            // Several idle turns give the document the chance to take up the change if it were
            // still watching.
            for (int idle = 0; idle < 3; ++idle)
                document->DoIdleWork();
            EXPECT_EQ(running.GetString(u"HTML"), u"") << "the document's options stay";
        }
        CloseAll();
    }
}

} // namespace
