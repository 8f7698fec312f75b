/*
 * Checks the job functions against small COM objects that write each call into the shared list
 * `calls`. A test starts and stops a job and then compares the whole list, which proves the order
 * of the calls, their arguments and that nothing else was recorded. Each engine class implements
 * one generation, so the case decides which branch of StartTranslationJob runs.
 */
#include "engine/translationjobs.h"

#include "platform/com/dispatchobject.h"
#include "platform/com/hresultexception.h"
#include "platform/engine/engineoptions.h"
#include "platform/engine/translationengine.h"
#include "platform/engine/translationjob.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// What the engines and jobs below were asked, in order.
std::vector<std::string> calls;

// Made-up addresses that are only passed on and compared. Calling through them, even for AddRef,
// would crash.
IDispatch* const kCallbacks = reinterpret_cast<IDispatch*>(0x1000);
IDispatch* const kSink = reinterpret_cast<IDispatch*>(0x2000);

// Turns an argument into a word for the call list, so that a mismatch can be read in the test
// output.
std::string nameOf(IDispatch* object) {
    if (!object)
        return "null";
    if (object == kCallbacks)
        return "callbacks";
    if (object == kSink)
        return "sink";
    return "other";
}

// Offers only the older job interface, and fails on Stop to show that StopTranslationJob ignores
// the result.
class OldJob : public DispatchObject<ITranslationJob> {
public:
    HRESULT Stop() override {
        calls.push_back("Job.Stop");
        return E_FAIL;
    }
};

class NewJob : public DispatchObject<ITranslationJob2> {
public:
    HRESULT Stop() override {
        calls.push_back("Job2.Stop");
        return S_OK;
    }
};

// Shared by the three engines. Records the call with its four object arguments, for example
// "Engine2.StartTranslation(callbacks,callbacks,callbacks,sink)", and returns a new job of the
// given type.
template <class Job>
HRESULT start(const char* generation, IDispatch* source, IDispatch* sink, IDispatch* progress,
              IDispatch* fourth, IDispatch** job) {
    std::string call = generation;
    call += ".StartTranslation(";
    for (IDispatch* argument : {source, sink, progress}) {
        call += nameOf(argument);
        call += ',';
    }
    call += nameOf(fourth);
    call += ')';
    calls.push_back(call);
    // The query takes a reference of its own and detach passes it to the caller, so the job
    // outlives `made`.
    ComPtr<Job> made = MakeComObject<Job>();
    *job = made.template query<IDispatch>().detach();
    return S_OK;
}

// Only StartTranslation does any work; the other methods answer E_NOTIMPL. The same holds for the
// second generation's class.
class Engine1 : public DispatchObject<ITranslationEngine> {
public:
    HRESULT CreatePreferences(IDispatch**) override { return E_NOTIMPL; }
    HRESULT SetPreferences(IDispatch*) override { return E_NOTIMPL; }
    HRESULT GetPreferences(IDispatch**) override { return E_NOTIMPL; }
    HRESULT TranslateString(BSTR, BSTR*) override { return E_NOTIMPL; }
    HRESULT StartTranslation(IDispatch* a, IDispatch* b, IDispatch* c, IDispatch* d,
                             IDispatch** job) override {
        return start<OldJob>("Engine1", a, b, c, d, job);
    }
};

// Creates a NewJob, so its cases also cover stopping through ITranslationJob2.
class Engine2 : public DispatchObject<ITranslationEngine2> {
public:
    HRESULT GetSourceLanguage(BSTR*) override { return E_NOTIMPL; }
    HRESULT GetTargetLanguage(BSTR*) override { return E_NOTIMPL; }
    HRESULT CreatePreferences(IDispatch**) override { return E_NOTIMPL; }
    HRESULT SetPreferences(IDispatch*) override { return E_NOTIMPL; }
    HRESULT GetPreferences(IDispatch**) override { return E_NOTIMPL; }
    HRESULT TranslateString(BSTR, BSTR*) override { return E_NOTIMPL; }
    HRESULT StartTranslation(IDispatch* a, IDispatch* b, IDispatch* c, IDispatch* d,
                             IDispatch** job) override {
        return start<NewJob>("Engine2", a, b, c, d, job);
    }
};

// Takes the error sink in a separate call, whose result the test can choose in order to play a
// refusal.
class Engine3 : public DispatchObject<ITranslationEngine3> {
public:
    explicit Engine3(HRESULT sinkResult = S_OK) : sinkResult_(sinkResult) {}
    HRESULT GetEngineInfo(IDispatch**) override { return E_NOTIMPL; }
    HRESULT CreatePreferences(IDispatch**) override { return E_NOTIMPL; }
    HRESULT SetPreferences(IDispatch*) override { return E_NOTIMPL; }
    HRESULT SetErrorSink(IDispatch* sink) override {
        // Recorded before the result is returned, so a refused sink still shows up in the list.
        calls.push_back("Engine3.SetErrorSink(" + nameOf(sink) + ")");
        return sinkResult_;
    }
    HRESULT GetPreferences(IDispatch**) override { return E_NOTIMPL; }
    HRESULT TranslateString(BSTR, BSTR*) override { return E_NOTIMPL; }
    HRESULT TranslateStringForWordProcessor(BSTR, BSTR*) override { return E_NOTIMPL; }
    HRESULT StartTranslation(IDispatch* a, IDispatch* b, IDispatch* c, IDispatch* d,
                             IDispatch** job) override {
        return start<NewJob>("Engine3", a, b, c, d, job);
    }

private:
    HRESULT sinkResult_;
};

// Implements plain IDispatch and none of the engine or options interfaces.
class NotAnEngine : public DispatchObject<IDispatch> {};

struct JobCase {
    const char* name;
    // A factory rather than an object: the engine is created when the test runs, not when the
    // cases are registered.
    std::function<ComPtr<IDispatch>()> engine;
    std::vector<std::string> expected;
};

class TranslationJobsTest : public testing::TestWithParam<JobCase> {
protected:
    // The list is global, so entries from an earlier test would otherwise end up in the
    // comparison.
    void SetUp() override { calls.clear(); }
};

TEST_P(TranslationJobsTest, StartsAndStopsThroughTheNewestGeneration) {
    ComPtr<IDispatch> engine = GetParam().engine();
    // The context is left at its default, which is why the third generation's entry ends in "null"
    // while the older ones end in "sink".
    ComPtr<IDispatch> job = StartTranslationJob(engine.get(), kCallbacks, kSink);
    ASSERT_TRUE(job);
    StopTranslationJob(job);
    EXPECT_FALSE(job);
    // The pointer is already empty, so this call must add nothing: the expected lists hold a
    // single stop.
    StopTranslationJob(job);
    EXPECT_EQ(calls, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Generations, TranslationJobsTest,
    testing::Values(
        JobCase{"third_takes_the_sink_first",
                [] { return ComPtr<IDispatch>(MakeComObject<Engine3>().get()); },
                {"Engine3.SetErrorSink(sink)",
                 "Engine3.StartTranslation(callbacks,callbacks,callbacks,null)", "Job2.Stop"}},
        JobCase{"second_takes_it_with_the_start",
                [] { return ComPtr<IDispatch>(MakeComObject<Engine2>().get()); },
                {"Engine2.StartTranslation(callbacks,callbacks,callbacks,sink)", "Job2.Stop"}},
        JobCase{"first_too_and_its_failed_stop_is_ignored",
                [] { return ComPtr<IDispatch>(MakeComObject<Engine1>().get()); },
                {"Engine1.StartTranslation(callbacks,callbacks,callbacks,sink)", "Job.Stop"}}),
    [](const testing::TestParamInfo<JobCase>& info) { return std::string(info.param.name); });

TEST(TranslationJobsFailureTest, AFailedErrorSinkStartsNothing) {
    // This test does not use the fixture, so it has to clear the list itself.
    calls.clear();
    ComPtr<Engine3> engine = MakeComObject<Engine3>(E_ACCESSDENIED);
    try {
        StartTranslationJob(engine.get(), kCallbacks, kSink);
        FAIL() << "no exception";
    } catch (const HResultException& e) {
        EXPECT_EQ(e.hr(), E_ACCESSDENIED);
    }
    // The list ends with the refused sink, so StartTranslation was not reached.
    EXPECT_EQ(calls, std::vector<std::string>{"Engine3.SetErrorSink(sink)"});
}

// None of the three generations is found, so the last branch of StartTranslationJob throws.
TEST(TranslationJobsFailureTest, AnObjectThatIsNoEngineIsRefused) {
    ComPtr<NotAnEngine> object = MakeComObject<NotAnEngine>();
    try {
        StartTranslationJob(object.get(), kCallbacks, kSink);
        FAIL() << "no exception";
    } catch (const HResultException& e) {
        EXPECT_EQ(e.hr(), E_NOINTERFACE);
    }
}

// Keeps the options in a map that the test can fill and compare directly; SetOption is the one
// method that works.
class Options : public DispatchObject<IEngineOptions2> {
public:
    std::map<std::u16string, std::u16string> values;
    HRESULT GetOption(BSTR, BSTR*) override { return E_NOTIMPL; }
    HRESULT SetOption(BSTR name, BSTR value) override {
        // A BSTR carries its own length, so the text is copied by that length and not up to the
        // first null character.
        values[std::u16string(name, SysStringLen(name))] =
            std::u16string(value, SysStringLen(value));
        return S_OK;
    }
    HRESULT GetChangeCount(LONG*) override { return E_NOTIMPL; }
    HRESULT CopyOptionsFrom(IDispatch*) override { return E_NOTIMPL; }
    HRESULT SetErrorSink(IDispatch*) override { return E_NOTIMPL; }
    HRESULT CheckUserDictionary(BSTR, LONG) override { return E_NOTIMPL; }
    HRESULT IsSystemDictionary(BSTR, LONG*) override { return E_NOTIMPL; }
    HRESULT IsTechnicalDictionary(BSTR, LONG*) override { return E_NOTIMPL; }
    HRESULT IsUserDictionary(BSTR, LONG*) override { return E_NOTIMPL; }
};

TEST(MarkupOptionsTest, HtmlAndSgmlAreTurnedOff) {
    ComPtr<Options> options = MakeComObject<Options>();
    // "HTML" is preset to "1" and "SGML" is missing, so one call shows both an overwritten and an
    // added option.
    options->values.emplace(u"HTML", u"1");
    TurnOffMarkupOptions(options.get());
    EXPECT_EQ(options->values,
              (std::map<std::u16string, std::u16string>{{u"HTML", u"0"}, {u"SGML", u"0"}}));
    // An object without an options interface must cause an exception rather than be passed over.
    ComPtr<NotAnEngine> object = MakeComObject<NotAnEngine>();
    EXPECT_THROW(TurnOffMarkupOptions(object.get()), HResultException);
}

} // namespace
