// The stand-in as a program meets it: registered, created by its classes
// through COM on an apartment thread of its own, and called from the test's
// thread (another apartment). Its objects are agile, so the test's thread
// calls them directly; callbacks handed to it are served back on the test's
// thread.

#include "engine/locatorarrays.h"
#include "platform/com/activation.h"
#include "platform/com/combstr.h"
#include "platform/com/comvariant.h"
#include "platform/com/objectproxy.h"
#include "platform/engine/alternatewordlist.h"
#include "platform/engine/alternatewords.h"
#include "platform/engine/appletinterface.h"
#include "platform/engine/contextbuilder.h"
#include "platform/engine/dictionarybrowser.h"
#include "platform/engine/dictionarylookup.h"
#include "platform/engine/engineoptions.h"
#include "platform/engine/featuressupported.h"
#include "platform/engine/partofspeechnames.h"
#include "platform/engine/sentencescanner.h"
#include "platform/engine/standin/catalog.h"
#include "platform/engine/standin/recordingcallbacks.h"
#include "platform/engine/standin/standintesting.h"
#include "platform/engine/standin/variantarrays.h"
#include "platform/engine/standin/wordarrays.h"
#include "platform/engine/translationengine.h"
#include "platform/engine/translationengineinfo.h"
#include "platform/engine/translationenginelocator.h"
#include "platform/engine/translationjob.h"
#include "platform/engine/translationpreferences.h"
#include "platform/win/sync.h"

#include <gtest/gtest.h>

#include <future>

namespace {

constexpr DWORD kClassContext = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER;

// The temporary lives until the end of the full expression, so text(x).get() is valid for the
// length of the call it is passed to, and no longer.
ComBstr text(std::u16string_view value) {
    return ComBstr(value);
}

// An object of the stand-in, reached without a proxy.
bool isDirect(IUnknown* object) {
    // Null counts as not direct, so a call that succeeds without giving an object fails the check
    // too.
    return object && !ObjectProxy::From(object);
}

// Runs a getter that returns a BSTR and gives its text. A result other than S_OK is recorded as a
// failure but the test goes on, with whatever the string then holds.
std::u16string textOf(const std::function<HRESULT(BSTR*)>& get) {
    ComBstr value;
    EXPECT_EQ(get(value.put()), S_OK);
    return value.str();
}

// An object of one of the stand-in's classes made through COM on an
// apartment thread of its own.
std::unique_ptr<ObjectApartment> createdApart(REFCLSID clsid) {
    return std::make_unique<ObjectApartment>(
        [clsid] {
            // Runs on the apartment's own thread, which makes that thread and not the test's the
            // place where the object is created.
            ComPtr<IUnknown> made;
            CoCreateInstance(clsid, nullptr, kClassContext, IID_IUnknown, made.putVoid());
            return made;
        },
        IID_IDispatch);
}

class StandInAcrossThreads : public testing::Test {
protected:
    void SetUp() override {
        // S_OK and not S_FALSE: the thread must not be in an apartment already, or an earlier test
        // has left its own behind.
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        locatorApartment_ = createdApart(CLSID_TranslationEngineLocator);
        locator = locatorApartment_->object<ITranslationEngineLocator>();
        ASSERT_TRUE(isDirect(locator.get()));
    }
    void TearDown() override {
        // The order matters: the pointer is let go first, then the apartment that owns the object
        // ends, and COM is closed for this thread last. The locals of the test body are already
        // gone by now.
        locator = nullptr;
        locatorApartment_.reset();
        CoUninitialize();
    }

    ComPtr<ITranslationEngineInfo> info(std::u16string_view engine = u"EnglishJapanese Standard") {
        ComPtr<IDispatch> found;
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_EQ(locator->GetEngineInfoByName(text(engine).get(), found.put()), S_OK);
        EXPECT_TRUE(isDirect(found.get()));
        return found.query<ITranslationEngineInfo>();
    }
    // A new engine of the current profile, made on the engine's thread.
    ComPtr<IDispatch> engine() {
        ComPtr<IDispatch> made;
        // The description is looked up again on each call and a fresh engine is made, so two calls
        // give two independent engines.
        EXPECT_EQ(info()->CreateEngine(made.put()), S_OK);
        EXPECT_TRUE(isDirect(made.get()));
        return made;
    }
    // Gives null when the engine lacks the interface; tests use this to find out what a profile
    // offers. The temporary engine pointer is dropped, and the returned interface keeps the object
    // alive.
    template <class Interface> ComPtr<Interface> engineAs() { return engine().query<Interface>(); }

    // These are the options the engine itself holds, so setting one here changes how that engine
    // behaves. CreatePreferences is the call for a separate set.
    ComPtr<IEngineOptions> optionsOf(ITranslationEngine3* engine3) {
        ComPtr<IDispatch> options;
        EXPECT_EQ(engine3->GetPreferences(options.put()), S_OK);
        return options.query<IEngineOptions>();
    }

    static IDispatch* asDispatch(RecordingCallbacks* callbacks) {
        // Going through one named base settles which IDispatch is handed over, so the object shows
        // the same pointer in each role it plays.
        return static_cast<ITranslationSource*>(callbacks);
    }
    // Translates with `engine` of any generation, serving the callbacks here
    // until Done; gives the job.
    template <class Engine>
    ComPtr<IDispatch> translate(Engine* engine, RecordingCallbacks* callbacks, IDispatch* fourth) {
        // One object plays the first three roles. The fourth argument differs: the older two
        // generations are given the callbacks once more, the third gets null or a context.
        IDispatch* self = asDispatch(callbacks);
        ComPtr<IDispatch> job;
        EXPECT_EQ(engine->StartTranslation(self, self, self, fourth, job.put()), S_OK);
        // The wait has to come before the results are looked at, because the start may return
        // while the engine is still translating.
        EXPECT_TRUE(callbacks->WaitForDone());
        expectServedHere(*callbacks);
        return job;
    }
    void expectServedHere(RecordingCallbacks& callbacks) {
        // The lock guards the recorded set against a callback still being noted. Comparing with a
        // set of one thread also demands that at least one callback came.
        std::lock_guard guard(callbacks.lock);
        EXPECT_EQ(callbacks.threads, std::set<DWORD>{GetCurrentThreadId()});
    }

    // Declared first and so destroyed last, after the apartment and the locator.
    ScopedStandInServer server;
    std::unique_ptr<ObjectApartment> locatorApartment_;
    ComPtr<ITranslationEngineLocator> locator;
};

// Sets an option through a proxy of the options.
void setOption(IEngineOptions* options, std::u16string_view name, std::u16string_view value) {
    // A failed ASSERT leaves just this function; the test that called it carries on.
    ASSERT_EQ(options->SetOption(text(name).get(), text(value).get()), S_OK);
}

} // namespace

TEST_F(StandInAcrossThreads, LocatorAndDescriptions) {
    ComVariant names;
    ASSERT_EQ(locator->GetPairNames(1, names.put()), S_OK);
    // Reading the list empties the VARIANT, which is why the same variable can be filled again by
    // the calls below.
    auto pairs = StringListFromVariant(names);
    ASSERT_EQ(pairs.size(), LanguagePairs().size());
    EXPECT_EQ(pairs.front(), u"English to Japanese");
    ASSERT_EQ(locator->GetSourceLanguageNames(1, names.put()), S_OK);
    EXPECT_EQ(StringListFromVariant(names).front(), u"English");
    ASSERT_EQ(locator->GetTargetLanguageNames(1, names.put()), S_OK);
    EXPECT_EQ(StringListFromVariant(names).front(), u"Japanese");
    ASSERT_EQ(locator->GetEngineNamesForPair(text(u"Chinese to Japanese").get(), 1, names.put()),
              S_OK);
    EXPECT_EQ(StringListFromVariant(names).front(), u"ChineseJapanese Standard");

    ComVariant infos;
    ASSERT_EQ(locator->GetEngineInfosByName(text(u"EnglishJapanese Compact").get(), infos.put()),
              S_OK);
    auto versions = EngineInfoListFromVariant(infos);
    // One engine name may stand for several versions; the second description here is version 2.0.
    ASSERT_EQ(versions.size(), 2u);
    EXPECT_EQ(versions[1].GetVersionA(), "2.0");

    auto description = info();
    ASSERT_TRUE(description);
    // Takes a pointer to a getter of the description, so that the checks below can name the getter
    // and the expected text on one line.
    auto get = [&](HRESULT (ITranslationEngineInfo::*getter)(BSTR*)) {
        return textOf([&](BSTR* out) { return (description.get()->*getter)(out); });
    };
    // The ID is built as pair, "->", engine name, "::", version.
    EXPECT_EQ(get(&ITranslationEngineInfo::GetID),
              u"English to Japanese->EnglishJapanese Standard::3.0");
    EXPECT_EQ(get(&ITranslationEngineInfo::GetPreferencesSignature),
              u"StandIn/EnglishJapanese Standard/English to Japanese");
    EXPECT_EQ(get(&ITranslationEngineInfo::GetVersion), u"3.0");
    EXPECT_EQ(get(&ITranslationEngineInfo::GetLanguagePairName), u"English to Japanese");
    EXPECT_EQ(get(&ITranslationEngineInfo::GetSourceLanguage), u"English");
    EXPECT_EQ(get(&ITranslationEngineInfo::GetTargetLanguage), u"Japanese");
    EXPECT_EQ(get(&ITranslationEngineInfo::GetPreferencesProgID), kPreferencesProgId);
    EXPECT_EQ(get(&ITranslationEngineInfo::GetDictionaryBrowserProgID), kDictionaryBrowserProgId);
    EXPECT_TRUE(engine());
}

TEST_F(StandInAcrossThreads, LocatorAnswersLateBoundCalls) {
    ComPtr<IDispatch> dispatch = locator.query<IDispatch>();
    // GetIDsOfNames asks for a pointer to non-const text though it only reads the name, hence the
    // cast.
    LPOLESTR name = const_cast<LPOLESTR>(u"GetEngineNamesForPair");
    DISPID dispId = 0;
    ASSERT_EQ(dispatch->GetIDsOfNames(GUID_NULL, &name, 1, LOCALE_USER_DEFAULT, &dispId), S_OK);
    EXPECT_EQ(dispId, 4);
    // Arguments last first; the names come back as the result.
    ComVariant arguments[] = {ComVariant(LONG(1)),
                              ComVariant(std::u16string_view(u"Japanese to English"))};
    // Two arguments, none of them named.
    DISPPARAMS params{arguments, nullptr, 2, 0};
    ComVariant result;
    ASSERT_EQ(dispatch->Invoke(dispId, GUID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params,
                               result.put(), nullptr, nullptr),
              S_OK);
    EXPECT_EQ(StringListFromVariant(result).front(), u"JapaneseEnglish Standard");
}

TEST_F(StandInAcrossThreads, TranslationCallbacksComeBackToTheCallersThread) {
    auto engine3 = engineAs<ITranslationEngine3>();
    ASSERT_TRUE(engine3);
    auto callbacks = MakeComObject<RecordingCallbacks>(u"I read the book. You eat rice.", 10, true);
    // Set before the start, so that the sink is in place when the job begins.
    ASSERT_EQ(engine3->SetErrorSink(asDispatch(callbacks.get())), S_OK);
    ComPtr<IDispatch> job = translate(engine3.get(), callbacks.get(), nullptr);
    EXPECT_TRUE(isDirect(job.get()));
    EXPECT_TRUE(job.query<ITranslationJob2>() && job.query<ITranslationJob>());
    EXPECT_EQ(callbacks->terminatedNormally, 1);
    ASSERT_EQ(callbacks->sentences.size(), 2u);
    EXPECT_EQ(callbacks->sentences[0].text, u"私読む本。");
    // "You eat rice." has 13 characters. The whole text has 30, so the 17 before it are the first
    // sentence with its 16 characters and the blank that follows.
    EXPECT_EQ(callbacks->sentences[1].consumed, 13);
    EXPECT_GT(callbacks->posReads, 0u);
    EXPECT_EQ(callbacks->reads, 0u) << "the part-of-speech source is read instead";
    EXPECT_EQ(callbacks->bytesProcessed, 30);
}

TEST_F(StandInAcrossThreads, EveryGenerationTranslates) {
    ComPtr<ITranslationEngine3> engine3 = engineAs<ITranslationEngine3>();
    ComPtr<IDispatch> described;
    ASSERT_EQ(engine3->GetEngineInfo(described.put()), S_OK);
    EXPECT_EQ(
        textOf([&](BSTR* id) { return described.query<ITranslationEngineInfo>()->GetID(id); }),
        u"English to Japanese->EnglishJapanese Standard::3.0");
    EXPECT_EQ(textOf([&](BSTR* out) {
                  return engine3->TranslateStringForWordProcessor(text(u"good dog").get(), out);
              }),
              u"良い犬");
    // Shared by the blocks below: each call that fills it replaces the options of the engine
    // before.
    ComPtr<IDispatch> options;
    ASSERT_EQ(engine3->CreatePreferences(options.put()), S_OK);
    EXPECT_EQ(engine3->SetPreferences(options.get()), S_OK);

    {
        // The profile ends with the block, so the next block starts from its own and not from a
        // mixture of both.
        ScopedStandInProfile profile("gen2");
        auto engine2 = engineAs<ITranslationEngine2>();
        ASSERT_TRUE(engine2);
        EXPECT_EQ(textOf([&](BSTR* out) { return engine2->GetSourceLanguage(out); }), u"English");
        EXPECT_EQ(textOf([&](BSTR* out) { return engine2->GetTargetLanguage(out); }), u"Japanese");
        ASSERT_EQ(engine2->CreatePreferences(options.put()), S_OK);
        EXPECT_EQ(engine2->SetPreferences(options.get()), S_OK);
        EXPECT_EQ(
            textOf([&](BSTR* out) { return engine2->TranslateString(text(u"dog").get(), out); }),
            u"犬");
        auto callbacks = MakeComObject<RecordingCallbacks>(u"Good dog.");
        // This generation gets the callbacks as the fourth argument too, where the newest takes
        // null or a context.
        translate(engine2.get(), callbacks.get(), asDispatch(callbacks.get()));
        EXPECT_EQ(callbacks->sentences.at(0).text, u"良い犬。");
    }
    {
        ScopedStandInProfile profile("gen1");
        auto engine1 = engineAs<ITranslationEngine>();
        ASSERT_TRUE(engine1);
        ASSERT_EQ(engine1->CreatePreferences(options.put()), S_OK);
        EXPECT_EQ(engine1->SetPreferences(options.get()), S_OK);
        ASSERT_EQ(engine1->GetPreferences(options.put()), S_OK);
        EXPECT_EQ(
            textOf([&](BSTR* out) { return engine1->TranslateString(text(u"dog").get(), out); }),
            u"犬");
        ASSERT_EQ(engine1->GetPreferences(options.put()), S_OK);
        // Set on the options the engine holds, and after the plain string has been checked, so the
        // option can affect just the job started below.
        setOption(options.query<IEngineOptions>().get(), u"StandInFaults",
                  u"charactersAfterSentence");
        auto callbacks = MakeComObject<RecordingCallbacks>(u"Good dog.");
        translate(engine1.get(), callbacks.get(), asDispatch(callbacks.get()));
        // The extra text arrives apart from the sentences, through a callback of its own.
        EXPECT_EQ(callbacks->characters, u"*");
    }
}

TEST_F(StandInAcrossThreads, AStoppedJobEndsAbnormally) {
    // The callbacks serve from an apartment of their own and answer the first
    // read only once the job is stopped: the engine stops before any sentence.
    struct GatedCallbacks : RecordingCallbacks {
        using RecordingCallbacks::RecordingCallbacks;
        HRESULT ReadCharacters(BSTR* piece) override {
            // Blocks the thread that serves the callbacks until the test has stopped the job. Once
            // the promise is fulfilled, further reads pass straight through.
            gate.wait();
            return RecordingCallbacks::ReadCharacters(piece);
        }
        std::shared_future<void> gate;
    };
    auto callbacks = MakeComObject<GatedCallbacks>(u"Good dog. Good dog.");
    std::promise<void> stopped;
    // Must be in place before the start, since the engine may ask for text at once and a wait
    // needs a valid future.
    callbacks->gate = stopped.get_future().share();
    // If the test's thread served these callbacks, a read waiting at the gate would block the very
    // thread that has to call Stop and open the gate.
    ObjectApartment owner([&] { return ComPtr<IUnknown>(callbacks->unknown()); }, IID_IDispatch);
    auto remote = owner.object<IDispatch>();
    auto engine3 = engineAs<ITranslationEngine3>();
    ComPtr<IDispatch> job;
    EXPECT_EQ(
        engine3->StartTranslation(remote.get(), remote.get(), remote.get(), nullptr, job.put()),
        S_OK);
    // Stop has to succeed while the first read is still held back: the gate opens two lines
    // further down.
    EXPECT_EQ(job.query<ITranslationJob>()->Stop(), S_OK);
    remote = nullptr;
    stopped.set_value();
    // A stopped job reports its end as well, with terminatedNormally 0 where a finished one gives
    // 1. Without that report this wait could not succeed.
    ASSERT_TRUE(callbacks->WaitForDone());
    EXPECT_EQ(callbacks->terminatedNormally, 0);
    EXPECT_TRUE(callbacks->sentences.empty());
}

TEST_F(StandInAcrossThreads, ErrorReportsCarryTheirDetailAcross) {
    auto engine3 = engineAs<ITranslationEngine3>();
    auto options = optionsOf(engine3.get());
    setOption(options.get(), u"StandInSynchronous", u"1");
    // Two entries parted by a semicolon, which lead to the two errors checked below in the same
    // order.
    setOption(options.get(), u"StandInErrors", u"3:105:field;2:13:hresult");
    auto callbacks = MakeComObject<RecordingCallbacks>(u"dog");
    IDispatch* self = asDispatch(callbacks.get());
    ASSERT_EQ(engine3->SetErrorSink(self), S_OK);
    ComPtr<IDispatch> job;
    // Started directly and not through translate(), which would wait for the end and so hide
    // whether the callbacks came during this call.
    ASSERT_EQ(engine3->StartTranslation(self, self, self, nullptr, job.put()), S_OK);
    EXPECT_TRUE(callbacks->done) << "synchronous: called back before the start returned";
    ASSERT_EQ(callbacks->errors.size(), 2u);
    // The two reports differ in what they carry first, an object or a number, so both kinds have
    // to cross between the apartments.
    EXPECT_EQ(callbacks->errors[0].firstType, VT_DISPATCH);
    EXPECT_EQ(callbacks->errors[0].detail, u"10:-ru:");
    EXPECT_EQ(callbacks->errors[1].firstType, VT_I4);
    expectServedHere(*callbacks);
}

TEST_F(StandInAcrossThreads, Options) {
    auto engine3 = engineAs<ITranslationEngine3>();
    auto options = optionsOf(engine3.get()).query<IEngineOptions2>();
    ASSERT_TRUE(isDirect(options.get()));
    ComBstr value;
    // An option that has not been set is an error and not an empty text. The same question
    // succeeds further down, once a value is there.
    EXPECT_EQ(options->GetOption(text(u"HTML").get(), value.put()), E_INVALIDARG);
    LONG before = 0, after = 0;
    ASSERT_EQ(options->GetChangeCount(&before), S_OK);
    setOption(options.get(), u"HTML", u"1");
    options->GetChangeCount(&after);
    // The count must change when an option is set; by how much is left open.
    EXPECT_NE(before, after);
    EXPECT_EQ(textOf([&](BSTR* out) { return options->GetOption(text(u"HTML").get(), out); }),
              u"1");

    // The engine is a temporary and released at the end of this line; the options stay usable
    // through their own reference.
    auto other = optionsOf(engineAs<ITranslationEngine3>().get());
    ASSERT_EQ(other->CopyOptionsFrom(options.get()), S_OK);
    EXPECT_EQ(textOf([&](BSTR* out) { return other->GetOption(text(u"HTML").get(), out); }), u"1");
    auto callbacks = MakeComObject<RecordingCallbacks>(u"");
    EXPECT_EQ(options->SetErrorSink(asDispatch(callbacks.get())), S_OK);
    EXPECT_EQ(options->CheckUserDictionary(text(u"file:///nowhere/missing.UD").get(), 0), E_FAIL);
    LONG answer = 0;
    // The expected answers run 1, 0, 1 in one variable that starts at 0, so a call that failed to
    // write its answer would be noticed.
    ASSERT_EQ(options->IsSystemDictionary(text(u"c:/x/main.SD").get(), &answer), S_OK);
    EXPECT_EQ(answer, 1);
    ASSERT_EQ(options->IsTechnicalDictionary(text(u"c:/x/main.SD").get(), &answer), S_OK);
    EXPECT_EQ(answer, 0);
    ASSERT_EQ(options->IsUserDictionary(text(u"c:/x/mine.UD").get(), &answer), S_OK);
    EXPECT_EQ(answer, 1);

    // Affects engines made from here on. Their options still have the first interface but not the
    // second, which shows as a null query.
    ScopedStandInProfile older("optionsV1");
    auto first = optionsOf(engineAs<ITranslationEngine3>().get());
    EXPECT_TRUE(first);
    EXPECT_FALSE(first.query<IEngineOptions2>());
}

TEST_F(StandInAcrossThreads, PreferencesOfEveryGeneration) {
    CLSID preferencesClass{};
    // Starts from the ProgID that the engine description gives out, the way a client would find
    // the preferences editor. The copy into a string supplies the terminated text that the call
    // needs.
    ASSERT_EQ(CLSIDFromProgID(std::u16string(kPreferencesProgId).c_str(), &preferencesClass), S_OK);
    auto preferencesApartment = createdApart(preferencesClass);
    auto preferences = preferencesApartment->object<ITranslationPreferences4>();
    ASSERT_TRUE(isDirect(preferences.get()));
    // One object has to answer for all four generations of the interface.
    EXPECT_TRUE(preferences.query<ITranslationPreferences>() &&
                preferences.query<ITranslationPreferences2>() &&
                preferences.query<ITranslationPreferences3>());
    auto options = optionsOf(engineAs<ITranslationEngine3>().get());
    EXPECT_EQ(preferences->SetFeatureSupported(text(u"SupportHTML").get(), 1), S_OK);
    ASSERT_EQ(preferences->SetOptions(options.query<IDispatch>().get()), S_OK);
    ComPtr<IDispatch> edited;
    ASSERT_EQ(preferences->GetOptions(edited.put()), S_OK);
    // Compared as IUnknown, because COM promises one pointer per object for that interface alone;
    // pointers to other interfaces may differ for the same object.
    EXPECT_EQ(edited.query<IUnknown>(), options.query<IUnknown>()) << "one identity on both sides";
    EXPECT_EQ(preferences->SelectPanel(text(u"Dictionaries").get()), S_OK);

    // Notes on which thread it is called and whether it was given an editor, so both can be
    // checked after the calls.
    struct Notifier : DispatchObject<IPreferencesEditorNotifier> {
        HRESULT NoteShowPreferencesDialogFinished(IDispatch* editor) override {
            finished.push_back({GetCurrentThreadId(), editor != nullptr});
            return S_OK;
        }
        std::vector<std::pair<DWORD, bool>> finished;
    };
    auto notifier = MakeComObject<Notifier>();
    EXPECT_EQ(preferences->ShowPrefsDialog(0, text(u"Options").get(), notifier.get()), S_OK);
    EXPECT_EQ(
        preferences->ShowPrefsDialogWithBrowser(0, text(u"Options").get(), notifier.get(), nullptr),
        S_OK);
    auto here = std::make_pair(GetCurrentThreadId(), true);
    // One entry for each of the two calls above, both made on this thread. There is no waiting in
    // between, so the notice has to come before the call returns.
    EXPECT_EQ(notifier->finished, (std::vector{here, here}));
    // The modal forms take no notifier: the return of the call itself tells that the dialog is
    // closed.
    EXPECT_EQ(preferences->ShowModalPrefsDialogWithBrowser(0, text(u"Options").get(), nullptr),
              S_OK);
    EXPECT_EQ(preferences->ShowModalPrefsDialog(0, text(u"Options").get()), S_OK);
}

TEST_F(StandInAcrossThreads, FeaturesAndInterfacesThatTellByPresence) {
    auto engine3 = engineAs<ITranslationEngine3>();
    LONG supported = 0;
    ASSERT_EQ(
        engine3.query<IFeaturesSupported>()->IsFeatureSupported(text(u"UDs").get(), &supported),
        S_OK);
    EXPECT_EQ(supported, 1);
    // For these three interfaces being there is the whole answer, so the tests only query and call
    // nothing on them.
    EXPECT_TRUE(engine3.query<IPOSSetting>());
    EXPECT_TRUE(engine3.query<IAlternateSentence>());
    EXPECT_TRUE(engine3.query<IAlternateSentence2>());

    // Several switches go into one profile, separated by commas. The engine made earlier is not
    // touched by it.
    ScopedStandInProfile without("noPOSSetting,noAlternateSentence,noFeatures");
    auto plain = engineAs<ITranslationEngine3>();
    EXPECT_FALSE(plain.query<IPOSSetting>() || plain.query<IAlternateSentence>() ||
                 plain.query<IFeaturesSupported>());
}

TEST_F(StandInAcrossThreads, AlternativesAndTheirLists) {
    auto words3 = engineAs<IAlternateWords3>();
    ComPtr<IDispatch> listObject;
    // The word is given by its place: from 2 to 6, the end not included, "a book" yields "book",
    // which the list returns below as its source word.
    ASSERT_EQ(words3->GetAlternateWordListInSentence(text(u"a book").get(), 2, 6, 1,
                                                     text(u"本").get(), 1, 4, listObject.put()),
              S_OK);
    EXPECT_TRUE(isDirect(listObject.get()));
    auto list2 = listObject.query<IAlternateWordList2>();
    auto list1 = listObject.query<IAlternateWordList>();
    ASSERT_TRUE(list1 && list2);
    LONG count = 0;
    ASSERT_EQ(list2->GetCount(&count), S_OK);
    ASSERT_EQ(count, 4);
    // Index 3 is the last of the four entries.
    EXPECT_EQ(textOf([&](BSTR* out) { return list2->GetSourceWord(3, out); }), u"book");
    EXPECT_EQ(textOf([&](BSTR* out) { return list2->GetTranslation(3, out); }), u"本");
    LONG values[5] = {};
    EXPECT_EQ(list2->GetSourcePartOfSpeech(0, &values[0]), S_OK);
    EXPECT_EQ(list2->GetTargetPartOfSpeech(0, &values[1]), S_OK);
    EXPECT_EQ(list2->GetDictID(0, &values[2]), S_OK);
    EXPECT_EQ(list2->GetDictWordLen(0, &values[3]), S_OK);
    EXPECT_EQ(list2->GetFlag(0, &values[4]), S_OK);
    EXPECT_EQ(values[4], 1);
    ComBstr chosen;
    LONG chosenValues[4] = {};
    // Choosing entry 1 gives another translation of the same word than the one in the query.
    ASSERT_EQ(list2->Choose(text(u"book").get(), 1, text(u"本").get(), 1, 4, 1, chosen.put(),
                            &chosenValues[0], &chosenValues[1], &chosenValues[2], &chosenValues[3]),
              S_OK);
    EXPECT_EQ(chosen.str(), u"帳簿");
    LONG matches = 0;
    // Matches although the case differs and the translation is "x": the last two flags ask for the
    // source word alone and for a comparison that is not exact.
    ASSERT_EQ(list2->MatchesQuery(text(u"BOOK").get(), 0, text(u"x").get(), 0, 0, 1, 0, &matches),
              S_OK);
    EXPECT_EQ(matches, 1);
    EXPECT_EQ(list2->Learn(1), S_OK);
    // The list has four entries, so 9 lies past the end and must be refused; index 1 just before
    // was accepted.
    EXPECT_EQ(list1->Learn(9), E_INVALIDARG);
    ASSERT_EQ(list1->GetCount(&count), S_OK);

    // "a book" translated as "本": the arrays go over and come back rebuilt.
    AlignedWord article{{{0, 1}}, {}, 0, 1, 8, 8};
    // Covers four characters from offset 2 of the source and one character at the start of the
    // translation. The article before it has no counterpart there.
    AlignedWord book{{{2, 4}}, {{0, 1}}, 0, 4, 1, 1};
    std::array<ComVariant, 10> arrays;
    // The array functions take pointers; the variants in arrays keep the ownership and clear
    // themselves at the end of the test.
    WordArrayVariants pointers;
    for (size_t i = 0; i < arrays.size(); ++i)
        pointers[i] = &arrays[i];
    ASSERT_EQ(PutWordArrays({article, book}, pointers), S_OK);
    ComBstr sentence(std::u16string_view(u"本"));
    // An in/out BSTR may be freed and replaced by the callee, so the ComBstr must give up its
    // string before the call. It takes over whatever comes back afterwards, or the old string
    // would be freed twice.
    BSTR inOut = sentence.detach();
    ASSERT_EQ(list2->ReplaceInTranslation(text(u"a book").get(), 2, 6, pointers[0], pointers[1],
                                          pointers[2], pointers[3], pointers[4], pointers[5], 1,
                                          &inOut, pointers[6], pointers[7], pointers[8],
                                          pointers[9]),
              S_OK);
    sentence.attach(inOut);
    EXPECT_EQ(sentence.str(), u"帳簿");
    std::vector<AlignedWord> rebuilt;
    ASSERT_EQ(GetWordArrays(pointers, rebuilt), S_OK);
    // Word 1 is "book". Its target grew from one character to two, because the new translation has
    // two, so the alignment was rebuilt together with the text.
    EXPECT_EQ(rebuilt.at(1).target.at(0).length, 2u);

    ComPtr<IDispatch> olderList;
    ASSERT_EQ(engineAs<IAlternateWords2>()->GetAlternateWordList(
                  text(u"book").get(), 1, text(u"本").get(), 1, 4, olderList.put()),
              S_OK);
    EXPECT_TRUE(olderList.query<IAlternateWordList>());

    // From here engines offer the oldest interface, which returns six arrays where the newer ones
    // return a list object.
    ScopedStandInProfile oldest("alternatesV1");
    auto words1 = engineAs<IAlternateWords>();
    std::array<ComVariant, 6> six;
    ASSERT_EQ(words1->GetAlternateWords(text(u"light").get(), 0, text(u"").get(), 0, 0,
                                        six[0].put(), six[1].put(), six[2].put(), six[3].put(),
                                        six[4].put(), six[5].put()),
              S_OK);
    // Just the texts are read; the other five arrays are freed by their variants.
    EXPECT_EQ(StringListFromVariant(six[0]).size(), 2u);
    ComBstr light;
    LONG o2 = 0, o3 = 0, o4 = 0, o5 = 0;
    ASSERT_EQ(words1->ChooseAlternateWord(text(u"light").get(), 0, text(u"").get(), 0, 0, 1, 1,
                                          light.put(), &o2, &o3, &o4, &o5),
              S_OK);
    EXPECT_EQ(light.str(), u"軽い");
    // The third of the four numbers, which LocalAlternatesList keeps as dictWordLen; "light" has
    // five letters.
    EXPECT_EQ(o4, 5);
}

TEST_F(StandInAcrossThreads, ContextAndSentenceScannersReadFromTheCallersThread) {
    auto engine3 = engineAs<ITranslationEngine3>();
    auto builder = engine3.query<IContextBuilder>();
    // Starts at -1 so that the expected 0 can only come from the call.
    LONG needed = -1;
    ASSERT_EQ(builder->NeedsContext(&needed), S_OK);
    EXPECT_EQ(needed, 0);
    auto before = MakeComObject<RecordingCallbacks>(std::u16string(450, u'a'), 200);
    ComPtr<IDispatch> context;
    ASSERT_EQ(builder->BuildContext(asDispatch(before.get()), nullptr, context.put()), S_OK);
    EXPECT_TRUE(isDirect(context.get()));
    // 450 characters in pieces of 200 take reads of 200, 200 and 50, and a fourth that finds
    // nothing left and ends the text.
    EXPECT_EQ(before->reads, 4u);
    expectServedHere(*before);

    // The context goes back to the engine with a translation.
    auto callbacks = MakeComObject<RecordingCallbacks>(u"Good dog.");
    // Passed as the fourth argument, where the other third-generation tests give null.
    translate(engine3.get(), callbacks.get(), context.get());
    EXPECT_EQ(callbacks->terminatedNormally, 1);

    // Pieces of 4 characters cut through words and sentences, so the scanner has to join them
    // before it can find an end.
    auto text3 = MakeComObject<RecordingCallbacks>(u"One dog. Two cats!\r\nThree", 4);
    ComVariant ends;
    ASSERT_EQ(engine3.query<ISentenceScanner3>()->FindAllSentenceEnds(asDispatch(text3.get()), 0,
                                                                      nullptr, 1000, ends.put()),
              S_OK);
    std::vector<ULONG> offsets;
    ASSERT_EQ(GetUI4Array(ends, offsets), S_OK);
    // An end includes the white space after the sentence: "One dog. " is 9, "Two cats!" with its
    // line break brings 20, and "Three" closes at 25 with the text.
    EXPECT_EQ(offsets, (std::vector<ULONG>{9, 20, 25}));
    expectServedHere(*text3);

    auto scanned = MakeComObject<RecordingCallbacks>(u"One dog. Two", 200);
    LONG length = -1;
    ASSERT_EQ(engine3.query<ISentenceScanner3>()->FindSentenceEnd(asDispatch(scanned.get()), 0,
                                                                  nullptr, &length),
              S_OK);
    EXPECT_EQ(length, 9);
    auto again = MakeComObject<RecordingCallbacks>(u"Two cats! Three", 200);
    ASSERT_EQ(engine3.query<ISentenceScanner2>()->FindSentenceEnd(asDispatch(again.get()), 0,
                                                                  nullptr, &length),
              S_OK);
    // Nine characters and the blank after them, counted like the ends above.
    EXPECT_EQ(length, 10);
    auto last = MakeComObject<RecordingCallbacks>(u"Three", 200);
    // The oldest scanner takes one argument fewer than the two newer ones.
    ASSERT_EQ(
        engine3.query<ISentenceScanner>()->FindSentenceEnd(asDispatch(last.get()), 0, &length),
        S_OK);
    // The end of the text closes a sentence even without a full stop.
    EXPECT_EQ(length, 5);
    expectServedHere(*last);
}

TEST_F(StandInAcrossThreads, PartOfSpeechNames) {
    ComBstr name;
    ASSERT_EQ(engineAs<IPartOfSpeechNames>()->GetPartOfSpeechName(6, name.put()), S_OK);
    EXPECT_EQ(name.str(), u"Prepositional Phrase");
}

TEST_F(StandInAcrossThreads, DictionaryLookupReportsHitsToTheCallersThread) {
    auto engine3 = engineAs<ITranslationEngine3>();
    ComPtr<IDispatch> lookupObject;
    // The shipped dictionary's four entries, without EDICT's.
    auto options = optionsOf(engine3.get());
    // Set before the lookup is created, since the lookup receives these options when it is made.
    ASSERT_EQ(options->SetOption(text(u"StandInInstalledDictionaries").get(), text(u"0").get()),
              S_OK);
    ASSERT_EQ(engine3.query<IDictionaryBrowsing>()->CreateDictionaryLookup(
                  options.query<IDispatch>().get(), lookupObject.put()),
              S_OK);
    auto lookup = lookupObject.query<IDictionaryLookup>();
    ComVariant modes;
    ASSERT_EQ(lookup->GetLookupModes(modes.put()), S_OK);
    // The names listed here are what Lookup expects as its mode; "Exact" is used below.
    EXPECT_EQ(StringListFromVariant(modes), (std::vector<std::u16string>{u"Exact", u"Prefix"}));

    // Collects what a lookup reports. A call with an entry is a hit, and one with null marks the
    // end of the results.
    struct Hits : DispatchObject<IDictionaryBrowsingLookupResultCallback> {
        HRESULT LookupResult(IDispatch* entry) override {
            threads.insert(GetCurrentThreadId());
            if (entry)
                hits.emplace_back(ComPtr<IDispatch>(entry).query<IDictionaryLookupResultEntry>());
            else
                ++ends;
            return S_OK;
        }
        // Holds references, so the hits can still be read after the callback that brought them has
        // returned.
        std::vector<ComPtr<IDictionaryLookupResultEntry>> hits;
        std::set<DWORD> threads;
        int ends = 0;
    };
    auto hits = MakeComObject<Hits>();
    ASSERT_EQ(
        lookup->Lookup(text(u"Book").get(), nullptr, text(u"Exact").get(), nullptr, hits.get()),
        S_OK);
    // Checked without waiting: the end must have been reported by the time Lookup returns, and
    // exactly once.
    EXPECT_EQ(hits->ends, 1);
    EXPECT_EQ(hits->threads, std::set<DWORD>{GetCurrentThreadId()});
    // "Book" finds entries whose form is "book", so even the exact mode does not look at letter
    // case.
    ASSERT_EQ(hits->hits.size(), 4u);
    IDictionaryLookupResultEntry* hit = hits->hits[0].get();
    ASSERT_TRUE(isDirect(hit));
    EXPECT_EQ(textOf([&](BSTR* out) { return hit->GetDictionaryName(out); }),
              u"builtin://EnglishJapanese.SD");
    EXPECT_EQ(textOf([&](BSTR* out) { return hit->GetPartOfSpeech(out); }), u"Noun");
    EXPECT_EQ(textOf([&](BSTR* out) { return hit->GetText11(out); }), u"");
    ComVariant forms;
    ASSERT_EQ(hit->GetSourceValues(text(u"Match Any Inflection").get(), forms.put()), S_OK);
    EXPECT_EQ(StringListFromVariant(forms), std::vector<std::u16string>{u"book"});
    ASSERT_EQ(hit->GetTranslationValues(text(u"Match Any Inflection").get(), forms.put()), S_OK);
    EXPECT_EQ(StringListFromVariant(forms).size(), 1u);
    EXPECT_EQ(hit->Unsupported21(ComVariant(), ComVariant()), E_INVALIDARG);

    ComPtr<IDispatch> entryObject;
    // The lookup object doubles as the maker of new user dictionary entries.
    ASSERT_EQ(lookupObject.query<IDictionaryEntryMaker>()->CreateEntry(entryObject.put()), S_OK);
    auto entry = entryObject.query<IUserDictionaryEntry>();
    ASSERT_TRUE(isDirect(entry.get()));
    EXPECT_EQ(entry->SetPartOfSpeech(text(u"Noun").get()), S_OK);
    EXPECT_EQ(entry->SetSourceValue(text(u"MatchAllInflectionNames").get(), text(u"tea").get()),
              S_OK);
    EXPECT_EQ(entry->SetTranslationValue(text(u"MatchAllInflectionNames").get(), text(u"茶").get()),
              S_OK);
    EXPECT_EQ(entry->SetComment(text(u"").get()), S_OK);
}

TEST_F(StandInAcrossThreads, DictionaryBrowserApplet) {
    CLSID browserClass{};
    // Starts from the ProgID that the engine description names as its dictionary browser.
    ASSERT_EQ(CLSIDFromProgID(std::u16string(kDictionaryBrowserProgId).c_str(), &browserClass),
              S_OK);
    auto browserApartment = createdApart(browserClass);
    auto applet = browserApartment->object<IDravoAppletInterface>();
    ASSERT_TRUE(isDirect(applet.get()));
    // Both generations of the browser are reached from the applet, so the three pointers lead to
    // the same object and share its state.
    auto browser2 = applet.query<IDictionaryBrowserApp2>();
    auto browser1 = applet.query<IDictionaryBrowserApp>();
    ASSERT_TRUE(browser1 && browser2);
    LONG visible = -1;
    ASSERT_EQ(browser2->IsVisible(&visible), S_OK);
    EXPECT_EQ(visible, 0);
    // Looking up a word shows the browser: it was hidden before and is visible after this call.
    EXPECT_EQ(applet->Command(0, text(u"book").get(), text(u"English to Japanese").get()), S_OK);
    browser2->IsVisible(&visible);
    EXPECT_EQ(visible, 1);
    LONG window = -1;
    EXPECT_EQ(applet->GetHwnd(&window), S_OK);
    EXPECT_EQ(window, 0);

    auto options = optionsOf(engineAs<ITranslationEngine3>().get()).query<IDispatch>();
    EXPECT_EQ(browser2->SetOptions(options.get()), S_OK);
    EXPECT_EQ(browser2->SetMainWindow(0), S_OK);
    EXPECT_EQ(browser2->SetPreferencesLocation(text(u"Varnel").get(), text(u"Quorin").get(),
                                               text(u"Browser").get()),
              S_OK);
    EXPECT_EQ(browser2->Show(0), S_OK);
    EXPECT_EQ(browser2->BringForward(), S_OK);
    EXPECT_EQ(browser1->SetOptions(options.get()), S_OK);
    EXPECT_EQ(browser1->SetCaption(text(u"Look-up").get()), S_OK);
    EXPECT_EQ(browser1->BringForward(), S_OK);
    // The options are a live object but of the wrong kind, so the call must look at what it was
    // given and not merely test for null.
    EXPECT_EQ(browser2->AddWord(options.get(), text(u"").get(), text(u"User.UD").get()),
              E_INVALIDARG)
        << "no dictionary entry";
    LONG result = -1;
    EXPECT_EQ(applet->Quit(&result), S_OK);
    // Quit hides the browser but does not end the object, which still answers while the test holds
    // it.
    browser2->IsVisible(&visible);
    EXPECT_EQ(visible, 0);
}
