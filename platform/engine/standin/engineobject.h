/*
 * Declares one COM object that serves many engine interfaces from shared state: a version, a
 * profile, a settings cache and a set of translation runs. A translation starts from an
 * EngineState, a snapshot that is not changed once published, so the start methods work with one
 * consistent set of options, settings and error sink. Its callbacks are gathered in a
 * TranslationCallbacks before the run begins. The engine and its runs hold the translator cache
 * through shared pointers, so neither has to outlive the other for its sake.
 */
#pragma once
// The stand-in engine: one object serving every engine interface the
// profile lets it offer.

#include "platform/engine/alternatewords.h"
#include "platform/engine/contextbuilder.h"
#include "platform/engine/dictionarylookup.h"
#include "platform/engine/featuressupported.h"
#include "platform/engine/partofspeechnames.h"
#include "platform/engine/sentencescanner.h"
#include "platform/engine/standin/catalog.h"
#include "platform/engine/standin/enginesettingscache.h"
#include "platform/engine/standin/profile.h"
#include "platform/engine/standin/standinobject.h"
#include "platform/engine/standin/translationrun.h"
#include "platform/engine/standin/translationruns.h"
#include "platform/engine/standin/translatorcache.h"
#include "platform/engine/translationengine.h"

#include <memory>

// The older generations are bases in their own right because a client asks for each by its own
// IID. An interface added here brings pure virtual methods, which must be overridden below or the
// class stays abstract and cannot be created.
class EngineObject
    : public StandInObject<ITranslationEngine3, ITranslationEngine2, ITranslationEngine,
                           IFeaturesSupported, IPOSSetting, IAlternateSentence, IAlternateSentence2,
                           IAlternateWords, IAlternateWords2, IAlternateWords3, IContextBuilder,
                           ISentenceScanner3, ISentenceScanner, IPartOfSpeechNames,
                           IDictionaryBrowsing> {
public:
    explicit EngineObject(EngineVersion version);
    ~EngineObject() override;

    // The base list is fixed when compiled while the profile is known only at run time, so
    // withholding an interface needs this override.
    HRESULT QueryInterface(REFIID riid, void** object) override;

    // The generations.
    HRESULT GetEngineInfo(IDispatch** info) override;
    // By COM convention the caller frees a BSTR handed out here with SysFreeString; the same goes
    // for the other BSTR out parameters. BSTR arguments passed in stay the caller's own.
    HRESULT GetSourceLanguage(BSTR* language) override;
    HRESULT GetTargetLanguage(BSTR* language) override;
    HRESULT CreatePreferences(IDispatch** options) override;
    HRESULT SetPreferences(IDispatch* options) override;
    HRESULT GetPreferences(IDispatch** options) override;
    HRESULT SetErrorSink(IDispatch* alerter) override;
    HRESULT TranslateString(BSTR source, BSTR* translation) override;
    HRESULT TranslateStringForWordProcessor(BSTR source, BSTR* translation) override;
    // With the synchronous setting the callbacks come before this returns, so a caller must be
    // ready for them before it has the job.
    HRESULT StartTranslation(IDispatch* source, IDispatch* sink, IDispatch* progress,
                             IDispatch* fourth, IDispatch** job) override;

    HRESULT IsFeatureSupported(BSTR feature, LONG* supported) override;

    // Alternatives.
    HRESULT GetAlternateWords(BSTR sourceWord, LONG sourcePos, BSTR translation, LONG targetPos,
                              LONG dictWordLen, VARIANT* translations, VARIANT* sourcePoses,
                              VARIANT* targetPoses, VARIANT* dictIds, VARIANT* dictWordLens,
                              VARIANT* flags) override;
    HRESULT ChooseAlternateWord(BSTR sourceWord, LONG sourcePos, BSTR translation, LONG targetPos,
                                LONG dictWordLen, LONG index, LONG learn, BSTR* text, LONG* unused,
                                LONG* chosenTargetPos, LONG* chosenDictWordLen,
                                LONG* chosenDictId) override;
    HRESULT GetAlternateWordList(BSTR sourceWord, LONG sourcePos, BSTR translation, LONG targetPos,
                                 LONG dictWordLen, IDispatch** list) override;
    HRESULT GetAlternateWordListInSentence(BSTR sentence, LONG start, LONG end, LONG sourcePos,
                                           BSTR translation, LONG targetPos, LONG dictWordLen,
                                           IDispatch** list) override;

    HRESULT NeedsContext(LONG* needed) override;
    HRESULT BuildContext(IDispatch* source, IDispatch* reserved, IDispatch** context) override;

    // Sentence scanners.
    HRESULT FindSentenceEnd(IDispatch* source, LONG reserved, LONG* length) override;
    // Differs from the overload above only by the error sink. Each overrides a virtual of its own,
    // so the two signatures have to be kept apart.
    HRESULT FindSentenceEnd(IDispatch* source, LONG reserved, IDispatch* errorSink,
                            LONG* length) override;
    HRESULT FindAllSentenceEnds(IDispatch* source, LONG reserved, IDispatch* errorSink, LONG limit,
                                VARIANT* ends) override;

    HRESULT GetPartOfSpeechName(LONG pos, BSTR* name) override;
    HRESULT CreateDictionaryLookup(IDispatch* options, IDispatch** lookup) override;

private:
    bool offers(REFIID riid) const;
    // The callbacks a translation needs whatever the state; the plain sink
    // comes with the state.
    HRESULT callbacksFor(IDispatch* source, IDispatch* sink, IDispatch* progress, IDispatch* fourth,
                         TranslationCallbacks& callbacks) const;
    // Begins `run`, or gives it back on failure.
    HRESULT start(const EngineState& state, TranslationRun& run, TranslationCallbacks callbacks,
                  IDispatch* sink, IDispatch** job);
    // The options, made at the first asking.
    ComPtr<IDispatch> currentOptions();
    // The result is const and shared: a caller may hold it across a change of options and simply
    // goes on with the older settings.
    std::shared_ptr<const EngineSettings> settings();

    EngineVersion version_;
    StandInProfile profile_;
    // Asked at every translation's start.
    bool offersPOSSettings_;
    // Has its own lock, which is why the engine declares none for options, error sink and
    // settings.
    EngineSettingsCache settings_;
    // Shared with the translations, which may outlive the engine.
    std::shared_ptr<TranslatorCache> translators_ = std::make_shared<TranslatorCache>();
    // Must stay declared after translators_: members are initialised in declaration order, and
    // this initialiser passes that pointer on.
    const std::shared_ptr<TranslationRuns> runs_ = std::make_shared<TranslationRuns>(translators_);
};
