// A page's engine run against the stand-in engine.

#include "platform/com/apartment.h"
#include "platform/com/combstr.h"
#include "platform/engine/engineoptions.h"
#include "platform/engine/standin/recordingcallbacks.h"
#include "platform/engine/standin/standinclasses.h"
#include "platform/engine/standin/standintesting.h"
#include "platform/engine/translationengine.h"
#include "platform/engine/translationengineinfo.h"
#include "platform/engine/translationenginelocator.h"
#include "webproxy/markup/proxyerrorlogger.h"
#include "webproxy/server/engineexceptions.h"
#include "webproxy/server/httpconnectionthread.h"

#include <gtest/gtest.h>

#include <future>

namespace {

// Calls RunEngine directly on a connection that has no socket, so what each test sees comes from
// the engine, the callbacks and the stop request alone.
class RunEngineTest : public testing::Test {
protected:
    void SetUp() override {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        connection = std::make_unique<HTTPConnectionThread>(INVALID_SOCKET, manager);
    }
    void TearDown() override {
        // The connection can hold a reference to an engine job, so it goes while COM is still
        // initialized on this thread.
        connection.reset();
        CoUninitialize();
    }

    // A new engine, with a reference for RunEngine to take.
    IUnknown* makeEngine(std::vector<std::pair<std::u16string, std::u16string>> options = {}) {
        ComPtr<IDispatch> locatorObject;
        EXPECT_EQ(CreateStandInObject(CLSID_TranslationEngineLocator, IID_IDispatch,
                                      locatorObject.putVoid()),
                  S_OK);
        ComPtr<IDispatch> info;
        locatorObject.query<ITranslationEngineLocator>()->GetEngineInfoByName(
            ComBstr(u"EnglishJapanese Standard").get(), info.put());
        ComPtr<IDispatch> engineObject;
        info.query<ITranslationEngineInfo>()->CreateEngine(engineObject.put());
        ComPtr<IDispatch> optionsObject;
        // A profile can limit the engine to its oldest interface, so the options are reached
        // through whichever query succeeds. They have to be set here, because RunEngine starts the
        // job at once.
        if (auto newest = engineObject.query<ITranslationEngine3>())
            newest->GetPreferences(optionsObject.put());
        else if (auto oldest = engineObject.query<ITranslationEngine>())
            oldest->GetPreferences(optionsObject.put());
        auto engineOptions = optionsObject.query<IEngineOptions>();
        for (const auto& [name, value] : options)
            engineOptions->SetOption(ComBstr(name).get(), ComBstr(value).get());
        // Detaching hands the one reference to the caller. RunEngine attaches it without adding
        // another, so a test must neither release the pointer nor use it for a second run.
        return engineObject.detach();
    }

    IDispatch* callbacksOf(const ComPtr<RecordingCallbacks>& callbacks) {
        // Picks the IDispatch that is reached through ITranslationSource. The tests pass this same
        // pointer as both source and sink, so one object supplies the text and records the result.
        return static_cast<ITranslationSource*>(callbacks.get());
    }

    std::shared_ptr<ThreadManager> manager = std::make_shared<ThreadManager>(4);
    std::unique_ptr<HTTPConnectionThread> connection;
};

TEST_F(RunEngineTest, WaitsUntilTheEngineIsDoneAndGivesWhatItLogged) {
    struct Case {
        const char* name;
        const char* profile;
        std::u16string errors;
        bool logged;
    };
    // Entries in StandInErrors are separated by semicolons. Those starting with 3 must show up in
    // the error text, while those starting with 1 or 2 must leave it empty.
    for (const Case& c : {Case{"newest, no errors", "", u"", false},
                          Case{"newest, two errors", "", u"3:1:text;3:2:text", true},
                          Case{"notes are not kept", "", u"1:1:text;2:2:text", false},
                          Case{"oldest only", "gen1", u"3:1:text", true},
                          Case{"done before the start returns", "", u"3:1:text", true}}) {
        // In place before makeEngine runs, since the profile decides which interfaces the engine
        // offers; it lasts until the end of this round.
        ScopedStandInProfile profile(c.profile);
        std::vector<std::pair<std::u16string, std::u16string>> options{
            {u"StandInErrors", c.errors}};
        // Here the progress object is signalled before RunEngine begins to wait, so the event has
        // to stay set until the wait looks at it.
        if (std::string(c.name) == "done before the start returns")
            options.push_back({u"StandInSynchronous", u"1"});
        auto callbacks = MakeComObject<RecordingCallbacks>(u"Good dog.");
        // Starts out non-empty so that an empty result proves RunEngine assigned the text even
        // when nothing was logged.
        std::u16string errorText = u"unset";
        connection->RunEngine(makeEngine(options), callbacksOf(callbacks), callbacksOf(callbacks),
                              errorText);
        ASSERT_EQ(callbacks->sentences.size(), 1u) << c.name;
        EXPECT_EQ(callbacks->sentences[0].text, u"良い犬。") << c.name;
        EXPECT_EQ(!errorText.empty(), c.logged) << c.name;
    }
}

// Equal errors are not merged: if one run gives E, two of the same give E, a line break and E,
// with no break at the end. Each run has a logger of its own, so the first run's text cannot
// appear in the second.
TEST_F(RunEngineTest, TwoLoggedErrorsAreBothKept) {
    auto one = MakeComObject<RecordingCallbacks>(u"Good dog.");
    std::u16string oneError, twoErrors;
    connection->RunEngine(makeEngine({{u"StandInErrors", u"3:1:text"}}), callbacksOf(one),
                          callbacksOf(one), oneError);
    auto two = MakeComObject<RecordingCallbacks>(u"Good dog.");
    connection->RunEngine(makeEngine({{u"StandInErrors", u"3:1:text;3:1:text"}}), callbacksOf(two),
                          callbacksOf(two), twoErrors);
    EXPECT_EQ(twoErrors, oneError + u"\n" + oneError);
}

TEST_F(RunEngineTest, FailuresComeBackWithTheLoggedText) {
    auto callbacks = MakeComObject<RecordingCallbacks>(u"Good dog.");
    std::u16string errorText;
    // The failed start leaves Start as a thrown long; RunEngine's catch-all turns it into the
    // exception expected here.
    EXPECT_THROW(connection->RunEngine(makeEngine({{u"StandInFaults", u"startFails"}}),
                                       callbacksOf(callbacks), callbacksOf(callbacks), errorText),
                 ExceptionFromEngine);
    ComPtr<ProxyErrorLogger> notAnEngine = MakeComObject<ProxyErrorLogger>();
    // A COM object that is no engine. Its interfaces are looked up inside RunEngine's try block,
    // so this failure too arrives as ExceptionFromEngine.
    EXPECT_THROW(connection->RunEngine(notAnEngine.detach()->unknown(), callbacksOf(callbacks),
                                       callbacksOf(callbacks), errorText),
                 ExceptionFromEngine);
}

TEST_F(RunEngineTest, AStopReachesTheJobAndAnEngineThatNeverEndsCannotHoldTheConnection) {
    // With no fault the engine can end the job after the stop. With noDone it never signals, so
    // RunEngine must give up when its grace period runs out.
    for (const char16_t* faults : {u"", u"noDone"}) {
        auto callbacks = MakeComObject<RecordingCallbacks>(std::u16string(20000, u'a'), 1);
        IUnknown* engine = makeEngine({{u"StandInFaults", faults}});
        auto run = std::async(std::launch::async, [&] {
            // COM is set up per thread. Both threads join the multithreaded apartment, which is
            // why the raw engine pointer made on the test's thread can be used here.
            CoInitializeEx(nullptr, COINIT_MULTITHREADED);
            std::u16string errorText;
            connection->RunEngine(engine, callbacksOf(callbacks), callbacksOf(callbacks),
                                  errorText);
            CoUninitialize();
        });
        // Nothing orders this against the start of the job. RunEngine covers a stop that comes
        // early by checking for the request again once the job is set.
        connection->Stop();
        // Thirty seconds is only the upper bound; the wait ends as soon as RunEngine has left,
        // normally or by an exception.
        EXPECT_EQ(run.wait_for(std::chrono::seconds(30)), std::future_status::ready);
        // A stopped job did not translate the whole page.
        EXPECT_THROW(run.get(), ExceptionFromEngine);
    }
}

} // namespace
