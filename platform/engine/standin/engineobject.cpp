/*
 * Implements a translation engine for one version and language pair as a COM object, with the
 * profile deciding which interfaces it admits to and which faults it shows. Options and error sink
 * live in settings_, and methods take a snapshot from there. A translation job goes from
 * StartTranslation, which sorts out the caller's objects and takes a run, to start(), which begins
 * the run and lets it work either at once or after the call has returned. Alternate words,
 * sentence ends and dictionary look-ups are worked out from the same settings within the call.
 */
#include "platform/engine/standin/engineobject.h"

#include "platform/com/combstr.h"
#include "platform/engine/engineoptions.h"
#include "platform/engine/standin/alternatewordlistobject.h"
#include "platform/engine/standin/engineinfoobject.h"
#include "platform/engine/standin/engineoptionsobject.h"
#include "platform/engine/standin/lookupobjects.h"
#include "platform/engine/standin/outparameters.h"
#include "platform/engine/standin/partofspeech.h"
#include "platform/engine/standin/sentenceends.h"
#include "platform/engine/standin/translationrun.h"
#include "platform/engine/standin/translationruns.h"
#include "platform/engine/standin/variantarrays.h"
#include "platform/engine/translationerror.h"

#include <memory>
#include <vector>

namespace {

// What IContextBuilder gives: the text before the sentence, which the
// stand-in's word-by-word translation has no use for beyond carrying it.
class TranslationContextObject : public DispatchObject<IDispatch>, private CountedStandInObject {
public:
    explicit TranslationContextObject(std::u16string text) : text_(std::move(text)) {}

private:
    std::u16string text_;
};

// Reads `source` to its end in the pieces it gives.
HRESULT readAll(IDispatch* source, std::u16string& text) {
    // An empty piece marks the end of the source. A failed read returns before anything is added
    // to text, so the caller's string is unchanged.
    auto reader = ComPtr<IDispatch>(source).query<ITranslationSource>();
    if (!reader)
        return E_INVALIDARG;
    // Joined once at the end: growing the text piece by piece would copy
    // it again at every doubling.
    std::vector<ComBstr> pieces;
    size_t length = 0;
    for (;;) {
        ComBstr piece;
        HRESULT hr = reader->ReadCharacters(piece.put());
        if (FAILED(hr))
            return hr;
        if (piece.length() == 0)
            break;
        length += piece.length();
        pieces.push_back(std::move(piece));
    }
    text.reserve(text.size() + length);
    for (const ComBstr& piece : pieces)
        text += piece.view();
    return S_OK;
}

} // namespace

// offers() reads profile_, so profile_ has to be declared before offersPOSSettings_, and version_
// before settings_. settings_ takes the member, as the parameter has been moved from.
EngineObject::EngineObject(EngineVersion version)
    : version_(std::move(version)), profile_(StandInProfile::Current()),
      offersPOSSettings_(offers(IidOf<IPOSSetting>)), settings_(version_) {}

EngineObject::~EngineObject() {
    runs_->Close();
}

// Engine generation 3 offers all three engine interfaces, while 1 offers only ITranslationEngine
// and 2 only ITranslationEngine2; the alternate-word interfaces follow the same pattern. Scanner
// generation 3 offers both scanners, 2 just ISentenceScanner2. An interface not named here gives
// true, which leaves the answer to StandInObject.
bool EngineObject::offers(REFIID riid) const {
    const int generation = profile_.engineGeneration;
    if (riid == IidOf<ITranslationEngine3>)
        return generation == 3;
    if (riid == IidOf<ITranslationEngine2>)
        return generation != 1;
    if (riid == IidOf<ITranslationEngine>)
        return generation != 2;
    if (riid == IidOf<IFeaturesSupported>)
        return !profile_.has(u"noFeatures");
    if (riid == IidOf<IPOSSetting>)
        return !profile_.has(u"noPOSSetting");
    if (riid == IidOf<IAlternateSentence> || riid == IidOf<IAlternateSentence2>)
        return !profile_.has(u"noAlternateSentence");
    if (riid == IidOf<ISentenceScanner3>)
        return profile_.scannerGeneration == 3;
    if (riid == IidOf<ISentenceScanner2>)
        return profile_.scannerGeneration >= 2;
    const int alternates = profile_.alternatesGeneration;
    if (riid == IidOf<IAlternateWords3>)
        return alternates == 3;
    if (riid == IidOf<IAlternateWords2>)
        return alternates != 1;
    if (riid == IidOf<IAlternateWords>)
        return alternates != 2;
    return true;
}

HRESULT EngineObject::QueryInterface(REFIID riid, void** object) {
    // Refuses before the base class can answer, since that knows nothing of this check. COM wants
    // the out pointer null when an interface is refused.
    if (!offers(riid)) {
        if (object)
            *object = nullptr;
        return E_NOINTERFACE;
    }
    return StandInObject::QueryInterface(riid, object);
}

// The lambda returns by value, so the caller gets a reference of its own, which outlasts a later
// SetPreferences.
ComPtr<IDispatch> EngineObject::currentOptions() {
    return settings_.With([](const EngineState& state) { return state.options; });
}

// A method that calls this once and keeps the pointer works with one settings object to its end,
// even if the engine's state is given another meanwhile.
std::shared_ptr<const EngineSettings> EngineObject::settings() {
    return settings_.With([](const EngineState& state) { return state.settings; });
}

HRESULT EngineObject::GetEngineInfo(IDispatch** info) {
    return PutObject(MakeComObject<EngineInfoObject>(version_), info);
}

HRESULT EngineObject::GetSourceLanguage(BSTR* language) {
    return PutText(version_.sourceLanguage, language);
}

HRESULT EngineObject::GetTargetLanguage(BSTR* language) {
    return PutText(version_.targetLanguage, language);
}

HRESULT EngineObject::CreatePreferences(IDispatch** options) {
    // Hands out the options object the engine is using and not a fresh one, so this and
    // GetPreferences lead to the same object.
    if (profile_.has(u"noCreatePreferences") || profile_.has(u"noPreferences"))
        return PutObject(ComPtr<IDispatch>(), options);
    return PutObject(currentOptions(), options);
}

// Only options objects and error sinks are kept: the engine itself, or an
// object holding it, would never be freed.
HRESULT EngineObject::SetPreferences(IDispatch* options) {
    if (!ComPtr<IDispatch>(options).query<IEngineOptions>())
        return E_INVALIDARG;
    settings_.SetOptions(options);
    return S_OK;
}

HRESULT EngineObject::GetPreferences(IDispatch** options) {
    if (profile_.has(u"noPreferences"))
        return PutObject(ComPtr<IDispatch>(), options);
    return PutObject(currentOptions(), options);
}

HRESULT EngineObject::SetErrorSink(IDispatch* alerter) {
    // Null passes the check and reaches settings_ as it is; any other object must be an
    // ITranslationError.
    if (alerter && !ComPtr<IDispatch>(alerter).query<ITranslationError>())
        return E_INVALIDARG;
    settings_.SetErrorSink(alerter);
    return S_OK;
}

HRESULT EngineObject::TranslateString(BSTR source, BSTR* translation) {
    // The fault check and the translator share one snapshot, so both see the same settings.
    auto current = settings();
    if (current->hasFault(u"translateStringFails"))
        return E_FAIL;
    return PutText(TranslateText(*translators_->Get(current), TextOf(source)), translation);
}

HRESULT EngineObject::TranslateStringForWordProcessor(BSTR source, BSTR* translation) {
    return TranslateString(source, translation);
}

HRESULT EngineObject::StartTranslation(IDispatch* source, IDispatch* sink, IDispatch* progress,
                                       IDispatch* fourth, IDispatch** job) {
    if (!job)
        return E_POINTER;
    *job = nullptr;
    // The arguments are checked before a run is taken, so a bad source does not use one up. After
    // Take, start() has to end the run on each path that fails.
    TranslationCallbacks callbacks;
    HRESULT hr = callbacksFor(source, sink, progress, fourth, callbacks);
    if (FAILED(hr))
        return hr;
    // The run kept holds the state of the translation before, which is
    // usually still the engine's.
    TranslationRun* run = runs_->Take();
    return settings_.With(run->state(), [&](const EngineState& state) {
        return start(state, *run, std::move(callbacks), sink, job);
    });
}

HRESULT EngineObject::callbacksFor(IDispatch* source, IDispatch* sink, IDispatch* progress,
                                   IDispatch* fourth, TranslationCallbacks& callbacks) const {
    // Only the source is required. A sink or progress object that lacks the wanted interface does
    // not make the start fail.
    callbacks.source = QueryOf<ITranslationSource>(source);
    if (!callbacks.source)
        return E_INVALIDARG;
    if (offersPOSSettings_)
        callbacks.posSource = QueryOf<IPOSSettingTranslationSource>(source);
    callbacks.fancySink = QueryOf<IFancyTranslationSink>(sink);
    callbacks.progress = QueryOf<ISimplrEzurelationProgress>(progress);
    // The fourth object is an error sink for the older generations, a
    // context for the newest; a context needs nothing from here. Without
    // one the run reports to the engine's, which it holds with the state.
    if (QueryOf<ITranslationError>(fourth))
        callbacks.errorSink = fourth;
    return S_OK;
}

HRESULT EngineObject::start(const EngineState& state, TranslationRun& run,
                            TranslationCallbacks callbacks, IDispatch* sink, IDispatch** job) {
    // startFails refuses each start, startFailsInDone only one made while
    // TranslationEnding::Saying() is true.
    if (state.settings->hasFault(u"startFails") ||
        (TranslationEnding::Saying() && state.settings->hasFault(u"startFailsInDone"))) {
        run.End();
        return E_FAIL;
    }
    // Sentences go to the fancy sink whole; the plain one then only gets
    // the characters a fault adds.
    if (!callbacks.fancySink || state.settings->hasFault(u"charactersAfterSentence"))
        callbacks.sink = QueryOf<ITranslationSink>(sink);
    run.Begin(state, std::move(callbacks));
    HRESULT hr = PutObject(run.job(), job);
    if (FAILED(hr)) {
        run.End();
        return hr;
    }
    // In synchronous mode the whole translation happens inside this call, with the job already
    // handed out. The run is ended before Say(), so whatever Say() sets off comes after the run is
    // over.
    if (state.settings->synchronous) {
        const TranslationEnding ending = run.Run();
        run.End();
        ending.Say();
    } else if (!TranslationRun::Start(&run)) {
        // The job was handed out above, so its reference is given back and the pointer cleared: a
        // caller that sees a failure will not release it. On success the run is not ended here, as
        // it goes on after the return.
        run.End();
        (*job)->Release();
        *job = nullptr;
        return E_FAIL;
    }
    return S_OK;
}

HRESULT EngineObject::IsFeatureSupported(BSTR feature, LONG* supported) {
    // A name that is not listed is answered with 0 and not with an error.
    std::u16string_view name = TextOf(feature);
    bool answer = name == u"UDs" || name == u"AddWordToUDCommand" ||
                  (name == u"InflectOtherWordFromAlternateWord" && profile_.has(u"inflectOther"));
    return PutValue(LONG(answer ? 1 : 0), supported);
}

HRESULT EngineObject::GetAlternateWords(BSTR sourceWord, LONG, BSTR, LONG, LONG,
                                        VARIANT* translations, VARIANT* sourcePoses,
                                        VARIANT* targetPoses, VARIANT* dictIds,
                                        VARIANT* dictWordLens, VARIANT* flags) {
    // The six arrays run in parallel: element i of each describes the same word. They are written
    // in order, and the first failure skips the rest and is returned.
    auto words = FindAlternateWords(settings()->MakeDictionaries(), TextOf(sourceWord));
    std::vector<std::u16string> texts;
    std::vector<ULONG> sources, targets, ids, lengths, flagValues;
    for (const AlternateWord& word : words) {
        texts.push_back(word.translation);
        sources.push_back(word.sourcePos);
        targets.push_back(word.targetPos);
        ids.push_back(word.dictId);
        lengths.push_back(word.dictWordLen);
        flagValues.push_back(word.flag);
    }
    HRESULT hr = PutBstrArray(texts, translations);
    if (SUCCEEDED(hr))
        hr = PutUI4Array(sources, sourcePoses);
    if (SUCCEEDED(hr))
        hr = PutUI4Array(targets, targetPoses);
    if (SUCCEEDED(hr))
        hr = PutUI4Array(ids, dictIds);
    if (SUCCEEDED(hr))
        hr = PutUI4Array(lengths, dictWordLens);
    if (SUCCEEDED(hr))
        hr = PutUI4Array(flagValues, flags);
    return hr;
}

HRESULT EngineObject::ChooseAlternateWord(BSTR sourceWord, LONG sourcePos, BSTR translation,
                                          LONG targetPos, LONG dictWordLen, LONG index, LONG learn,
                                          BSTR* text, LONG* unused, LONG* chosenTargetPos,
                                          LONG* chosenDictWordLen, LONG* chosenDictId) {
    // The list is worked out anew from sourceWord, so index counts in what FindAlternateWords
    // gives under the current settings.
    auto list = MakeComObject<AlternateWordListObject>(
        FindAlternateWords(settings()->MakeDictionaries(), TextOf(sourceWord)));
    LONG chosenSourcePos = 0;
    HRESULT hr =
        list->Choose(sourceWord, sourcePos, translation, targetPos, dictWordLen, index, text,
                     &chosenSourcePos, chosenTargetPos, chosenDictWordLen, chosenDictId);
    // The parameter called unused receives the chosen source part of speech, and may be null.
    if (SUCCEEDED(hr) && unused)
        *unused = chosenSourcePos;
    // Learning follows only a successful choice. If it fails, its error is returned although the
    // choice has been written out.
    if (SUCCEEDED(hr) && learn)
        hr = list->Learn(index);
    return hr;
}

HRESULT EngineObject::GetAlternateWordList(BSTR sourceWord, LONG, BSTR, LONG, LONG,
                                           IDispatch** list) {
    // Only the source word shapes the list; the other arguments are ignored, also when
    // GetAlternateWordListInSentence passes them on.
    return PutObject(MakeComObject<AlternateWordListObject>(
                         FindAlternateWords(settings()->MakeDictionaries(), TextOf(sourceWord))),
                     list);
}

HRESULT EngineObject::GetAlternateWordListInSentence(BSTR sentence, LONG start, LONG end,
                                                     LONG sourcePos, BSTR translation,
                                                     LONG targetPos, LONG dictWordLen,
                                                     IDispatch** list) {
    // The offsets count UTF-16 units and exclude the end: 4 and 7 in "the red cat" give "red". The
    // sign is checked before the casts, as a negative start would become a huge size_t; end is not
    // below start, so it is not negative either.
    std::u16string_view text = TextOf(sentence);
    if (start < 0 || end < start || size_t(end) > text.size())
        return E_INVALIDARG;
    ComBstr word(text.substr(size_t(start), size_t(end - start)));
    return GetAlternateWordList(word.get(), sourcePos, translation, targetPos, dictWordLen, list);
}

HRESULT EngineObject::NeedsContext(LONG* needed) {
    return PutValue(LONG(profile_.has(u"needsContext") ? 1 : 0), needed);
}

HRESULT EngineObject::BuildContext(IDispatch* source, IDispatch*, IDispatch** context) {
    std::u16string text;
    HRESULT hr = readAll(source, text);
    if (FAILED(hr))
        return hr;
    return PutObject(MakeComObject<TranslationContextObject>(std::move(text)), context);
}

HRESULT EngineObject::FindSentenceEnd(IDispatch* source, LONG reserved, LONG* length) {
    return FindSentenceEnd(source, reserved, nullptr, length);
}

// Reads until a sentence is complete; what was read past its end is
// dropped, since the caller hands it out again from there.
HRESULT EngineObject::FindSentenceEnd(IDispatch* source, LONG, IDispatch*, LONG* length) {
    if (!length)
        return E_POINTER;
    auto reader = ComPtr<IDispatch>(source).query<ITranslationSource>();
    if (!reader)
        return E_INVALIDARG;
    // Read once, so a change of settings cannot switch the markup rule in the middle of a scan.
    bool markup = settings()->markup;
    std::u16string text;
    for (;;) {
        ComBstr piece;
        HRESULT hr = reader->ReadCharacters(piece.put());
        if (FAILED(hr))
            return hr;
        // The source ran out before a sentence was complete, so all that was read counts as one;
        // an empty source gives 0.
        if (piece.length() == 0)
            return PutValue(LONG(text.size()), length);
        text += piece.view();
        // 0 means that no sentence is complete yet. The whole text is tried again after each
        // piece, since a sentence may be spread over several.
        if (size_t end = FirstCompleteSentenceEnd(text, markup))
            return PutValue(LONG(end), length);
    }
}

HRESULT EngineObject::FindAllSentenceEnds(IDispatch* source, LONG, IDispatch*, LONG,
                                          VARIANT* ends) {
    // Unlike FindSentenceEnd, this reads the source to its end first, and the offsets count from
    // the start of that whole text.
    std::u16string text;
    HRESULT hr = readAll(source, text);
    if (FAILED(hr))
        return hr;
    auto current = settings();
    std::vector<ULONG> offsets;
    for (size_t end : SentenceEnds(text, current->markup))
        offsets.push_back(ULONG(end));
    // The fault changes just the first offset, and a result without sentences stays empty.
    if (current->hasFault(u"scanEndZero") && !offsets.empty())
        offsets.front() = 0;
    return PutUI4Array(offsets, ends);
}

HRESULT EngineObject::GetPartOfSpeechName(LONG pos, BSTR* name) {
    return PutText(PartOfSpeechName(ULONG(pos)), name);
}

HRESULT EngineObject::CreateDictionaryLookup(IDispatch* options, IDispatch** lookup) {
    auto current = settings();
    // Options given here choose the dictionary names for this look-up alone; without them the
    // engine's own list applies. The installed dictionaries come from the engine's settings either
    // way.
    auto names = options ? ReadDictionaryList(options) : current->dictionaries;
    return PutObject(MakeComObject<DictionaryLookupObject>(names, current->installedDictionaries),
                     lookup);
}
