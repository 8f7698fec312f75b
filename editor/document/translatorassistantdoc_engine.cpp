// The document as its own engine suite owner: its pair, engine name and
// configuration place kept in memory, the engine options possibly kept in
// the workspace file, unusable user dictionaries dropped, and a pair change
// that carries the fonts over and offers to recheck sentence ends.

#include "editor/document/translatorassistantdoc.h"

#include "engine/dictionarylist.h"
#include "engine/enginelookup.h"
#include "engine/engineoptionsptr.h"
#include "framework/errorloggingwindow.h"
#include "framework/localizedtext.h"
#include "framework/posteditedialog.h"
#include "framework/textconversions.h"
#include "platform/com/combstr.h"
#include "platform/engine/engineoptions.h"

#include <cstdlib>

namespace {

// Moves a document from one language pair to another and keeps its engine suite, fonts, stored
// last pair and sentence-end flags in step. The pair, the engine name and the choice of
// configuration place live in fEngineOptionsWatcher, which the accessors read and write. Both
// public pair setters end in ChangePair, which resolves the engine, takes it up through
// CurrentEngineChanged, settles the fonts and takes it up again. Engine options go to the base
// class's store unless fSaveEnginePrefsInFile is set, and AttachErrorAlerter prunes the running
// engine's dictionary list before it clears the error state.
constexpr const char* kCurrentLanguagePair = "CurrentLanguagePair";
constexpr int kAskRecheck = 1;
constexpr int kRecheckAlways = 2;

// Whether the options' engine can use the user dictionary.
bool CanUseUserDictionary(IDispatch* options, const std::string& name) {
    ComPtr<IDispatch> object(options);
    // Options without IEngineOptions2 are asked through IEngineOptions; with neither interface the
    // answer is no.
    ComPtr<IEngineOptions> checker = object.query<IEngineOptions2>();
    if (!checker)
        checker = object.query<IEngineOptions>();
    return checker &&
           SUCCEEDED(checker->CheckUserDictionary(ComBstr(MultiByteToWide(name)).get(), 0));
}

} // namespace

std::string TranslatorAssistantDoc::GetCurrentLanguagePair() {
    return fEngineOptionsWatcher.currentLanguagePair;
}

void TranslatorAssistantDoc::SetCurrentLanguagePair(const std::string& pair) {
    ChangePair(pair, kAskRecheck, true);
}

void TranslatorAssistantDoc::ChangeLanguagePair(const std::string& pair, int recheckMode) {
    ChangePair(pair, recheckMode, false);
}

void TranslatorAssistantDoc::ChangePair(const std::string& pair, int recheckMode,
                                        bool storeAsLast) {
    // A reference, so the second comparison below sees a pair that the engine lookup has put in
    // place meanwhile.
    std::string& current = fEngineOptionsWatcher.currentLanguagePair;
    if (pair == current)
        return;
    // Finding the current engine may take up the program's last pair first.
    const TranslationEngineInfoPtr before = GetCurrentEngineInfoPtr();
    if (pair == current)
        return;
    const std::string oldSource = before.IsNull() ? std::string() : before.GetSourceLanguageA();
    const std::string oldTarget = before.IsNull() ? std::string() : before.GetTargetLanguageA();

    const std::string previous = current;
    // The new pair is already in place while its engine is resolved; if that throws, the previous
    // pair is put back before the caller sees the exception.
    current = pair;
    TranslationEngineInfoPtr resolved;
    try {
        resolved = ResolveEngineForPair(pair);
    } catch (...) {
        current = previous;
        throw;
    }
    CurrentEngineChanged(resolved);

    const TranslationEngineInfoPtr after = GetCurrentEngineInfoPtr();
    const std::string newSource = after.IsNull() ? std::string() : after.GetSourceLanguageA();
    const std::string newTarget = after.IsNull() ? std::string() : after.GetTargetLanguageA();
    // Both fonts are copied first, because a swap would otherwise read a font that has just been
    // overwritten.
    const LOGFONTA oldSourceFont = fSourceFont;
    const LOGFONTA oldTranslationFont = fTranslationFont;
    // A language keeps its font when it changes sides. From "Chinese to Japanese" to "Japanese to
    // Chinese" both fonts swap; from "Japanese to English" to "Japanese to Chinese" the source
    // font stays and the translation font is zeroed, as Chinese was on neither side.
    if (newTarget == oldSource)
        fTranslationFont = oldSourceFont;
    else if (newTarget != oldTarget)
        fTranslationFont = LOGFONTA{};
    if (newSource == oldTarget)
        fSourceFont = oldTranslationFont;
    else if (newSource != oldSource)
        fSourceFont = LOGFONTA{};
    // Run again now that both fonts are set, so that OnEngineChanged also runs with the new ones.
    CurrentEngineChanged(after);

    // Only a pair whose engine was found and taken up becomes the program's
    // last, from which new documents start.
    if (storeAsLast && !resolved.IsNull()) {
        if (PrefFile* file = GetPrefFile())
            file->SetString(kCurrentLanguagePair, pair);
    }

    // A single sentence without source text has no ends to recheck, so the method returns without
    // a question, even for kRecheckAlways.
    const bool emptyDocument =
        fDatabase.GetSentenceCount() == 1 && fDatabase.GetSentence(0).IsSrcEmpty();
    if (emptyDocument)
        return;
    bool recheck = recheckMode == kRecheckAlways;
    // The question comes only when the source language changes; a new target alone asks nothing. A
    // mode other than the two constants, such as 0, never rechecks.
    if (recheckMode == kAskRecheck && newSource != oldSource)
        recheck = PostEditedDialog::AskIfEnabled(
            119, 1001, "AskBeforeRecheckSentEndsOnLangPairChange", true, {}, {});
    if (recheck) {
        // This only marks the sentences; the idle task later finds them through
        // FirstSentenceNeedingEndCheck and scans them.
        for (int32_t index = 0; index < fDatabase.GetSentenceCount(); ++index)
            fDatabase.GetSentence(index).SetNeedsEndCheck(true);
    }
}

bool TranslatorAssistantDoc::GetStoreEngineConfigurationLocally() {
    return fEngineOptionsWatcher.storeEngineConfigurationLocally;
}

void TranslatorAssistantDoc::SetStoreEngineConfigurationLocally(bool locally) {
    fEngineOptionsWatcher.storeEngineConfigurationLocally = locally;
    // Changes of the shared configuration are followed only while the options are kept neither in
    // the workspace file nor locally.
    fEngineOptionsWatcher.Enable(!fSaveEnginePrefsInFile && !locally);
}

ComPtr<IDispatch> TranslatorAssistantDoc::CreateOptionsWithStoredConfiguration(
    bool locally, const TranslationEngineInfoPtr& description) {
    // The options the workspace brought stay in force for its own engine.
    if (fSaveEnginePrefsInFile && GetCurrentEngineFullName() == description.GetIDA())
        return GetEnginePreferences();
    return TAEngineSuiteOwner::CreateOptionsWithStoredConfiguration(locally, description);
}

void TranslatorAssistantDoc::SaveEngineConfiguration(bool locally,
                                                     const TranslationEngineInfoPtr& description,
                                                     IDispatch* options) {
    if (fSaveEnginePrefsInFile) {
        // Nothing is stored outside the file here, but the options still need their error sink
        // and, for the running engine, the dictionary check.
        AttachErrorAlerter(options);
        return;
    }
    TAEngineSuiteOwner::SaveEngineConfiguration(locally, description, options);
}

void TranslatorAssistantDoc::CurrentEngineChanged(const TranslationEngineInfoPtr& description) {
    TAEngineSuiteOwner::CurrentEngineChanged(description);
    // The workers were built on the old engine, so they are stopped before the suite for the new
    // one is adopted.
    StopBackgroundWork();
    AdoptSuiteFor(description);
    // The old engine's options are let go with it.
    fEngineDictionaries.reset();
    OnEngineChanged();
}

void TranslatorAssistantDoc::AttachErrorAlerter(IDispatch* options) {
    // Only the running engine's own options; asking for them must not start
    // an engine.
    if (fSuite.HasEngine() && fSuite.GetPreferences().get() == options)
        PruneUserDictionaries(options);
    AttachErrorSink(options);
    // While this flag is set, the idle task starts no scan and RequestTranslation throws; clearing
    // it lets background work begin again.
    fEngineErrorState = false;
}

void TranslatorAssistantDoc::PruneUserDictionaries(IDispatch* options) {
    std::vector<std::string> kept;
    for (const std::string& name : DictionaryListFromEngine(options)) {
        // Only names with a file URL prefix are checked; other names are kept as they are.
        if (!HasFileUrlPrefix(name) || CanUseUserDictionary(options, name)) {
            kept.push_back(name);
            continue;
        }
        ErrorLoggingWindow::AddLine(
            ByUILanguage("Unloading old, damaged or missing User Dictionary.",
                         "旧バージョンか、障害があるユーザ辞書、あるいは存在しないユーザ辞書を"
                         "アンロードします。"));
    }
    // Written back even when nothing was dropped; the kept names stay in their old order.
    DictionaryListToEngine(options, kept);
}

std::string TranslatorAssistantDoc::GetCurrentEngineFullName() {
    return fEngineOptionsWatcher.currentEngineFullName;
}

void TranslatorAssistantDoc::SetCurrentEngineFullName(const std::string& name) {
    fEngineOptionsWatcher.currentEngineFullName = name;
}

void TranslatorAssistantDoc::OnHTMLSourceMode() {
    try {
        ComPtr<IDispatch> options = GetEnginePreferences();
        if (!options)
            return;
        const EngineOptionsPtr access(options.get());
        // An absent or non-numeric value reads as 0, so the first command writes "1".
        const bool on = std::atol(access.GetStringA("HTML").c_str()) != 0;
        access.PutString(u"HTML", on ? u"0" : u"1");
    } catch (...) {
        // The mode stays as it was.
    }
}

void TranslatorAssistantDoc::OnUpdateHTMLSourceMode(CmdUI& ui) {
    try {
        ComPtr<IDispatch> options = GetEnginePreferences();
        // Without options the command is shown unchecked and disabled, the same as after an
        // exception.
        const bool on =
            options && std::atol(EngineOptionsPtr(options.get()).GetStringA("HTML").c_str()) != 0;
        ui.SetCheck(on ? 1 : 0);
        ui.Enable(bool(options));
    } catch (...) {
        ui.SetCheck(0);
        ui.Enable(false);
    }
}
