// The look-up result entry as a dictionary browser reads it: late bound by
// name, from this process and from another one, and early bound here.

#include "editor/document/lookupentryhost.h"
#include "editor/document/singledictionarybrowsinglookupresultentry.h"
#include "editor/document/translatorassistantdoc.h"
#include "framework/apptesting.h"
#include "platform/com/activation.h"
#include "platform/com/classobjects.h"
#include "platform/com/combstr.h"
#include "platform/com/comvariant.h"
#include "platform/com/liveobjects.h"
#include "platform/com/safearray.h"
#include "platform/testing/childprocess.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QEventLoop>
#include <QTimer>

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using Entry = SingleDictionaryBrowsingLookupResultEntry;

// The name under which Entry::Make files both the source word and the translation, as the getter
// cases below show.
constexpr char16_t kAll[] = u"MatchAllInflectionNames";

// The defaults make an ordinary entry, so make({}) is enough where a test does not care about the
// texts.
struct Texts {
    std::u16string source = u"bird";
    std::u16string translation = u"鳥";
    std::u16string dictionary = u"General";
    std::u16string partOfSpeech = u"Noun";
};

// A late-bound call: the name's id, then Invoke with the arguments given in
// order; a trailing [out] left out comes back as the result.
struct Call {
    // `named` has to be looked at first: when the name is refused, `invoked` keeps its initial
    // S_OK although nothing was invoked.
    HRESULT named = S_OK;
    DISPID id = DISPID_UNKNOWN;
    HRESULT invoked = S_OK;
    UINT argError = 0;
    ComVariant result;
};

// Goes the way a script would: GetIDsOfNames turns the name into an id, and Invoke runs the method
// with that id. Both results are kept apart, so a test can tell an unknown name from a refused
// call.
Call callByName(IDispatch* object, const char16_t* name, std::vector<ComVariant> arguments) {
    Call call;
    // GetIDsOfNames takes its names as non-const pointers, hence the cast.
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    call.named = object->GetIDsOfNames(GUID_NULL, names, 1, LOCALE_USER_DEFAULT, &call.id);
    if (FAILED(call.named))
        return call;
    // DISPPARAMS holds its arguments last first: ("weight", 0.25) goes in as [0.25, "weight"]. The
    // VARIANTs are plain copies without ownership; `arguments` still owns the texts and outlives
    // the call.
    std::vector<VARIANT> reversed(arguments.rbegin(), arguments.rend());
    DISPPARAMS params{reversed.data(), nullptr, UINT(reversed.size()), 0};
    // Starts at an index no argument has, so that a reported 0, the last argument, can be told
    // from nothing reported.
    call.argError = UINT(-1);
    call.invoked = object->Invoke(call.id, GUID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params,
                                  call.result.put(), nullptr, &call.argError);
    return call;
}

ComVariant text(std::u16string_view value) {
    return ComVariant(value);
}

// Built by hand so that the tag is VT_R4 for certain; tag and union member must agree.
ComVariant number(float value) {
    ComVariant variant;
    variant.vt = VT_R4;
    variant.fltVal = value;
    return variant;
}

// The texts of a one-dimensional VT_BSTR array from 0; an element past the
// end is refused.
void expectTexts(const ComVariant& value, const std::vector<std::u16string>& expected) {
    // A failed ASSERT leaves just this helper; the test that called it goes on.
    ASSERT_EQ(value.vt, VT_ARRAY | VT_BSTR);
    SAFEARRAY* array = value.parray;
    ASSERT_EQ(SafeArrayGetDim(array), 1u);
    // Starts at -1, so that a call which leaves it untouched cannot pass for the expected bound of
    // 0.
    LONG lower = -1;
    ASSERT_EQ(SafeArrayGetLBound(array, 1, &lower), S_OK);
    EXPECT_EQ(lower, 0);
    // Checked before the loop, which takes its indexes from `expected`.
    ASSERT_EQ(SafeArrayElementCount(array), expected.size());
    for (LONG i = 0; i < LONG(expected.size()); ++i) {
        // SafeArrayGetElement hands out a copy of the text that the caller must free, so each turn
        // has its own owner.
        ComBstr element;
        ASSERT_EQ(SafeArrayGetElement(array, &i, element.put()), S_OK);
        // By convention a null BSTR reads as an empty text, so the comparison of texts alone might
        // not notice one.
        EXPECT_FALSE(element.isNull());
        EXPECT_EQ(element.str(), expected[size_t(i)]);
    }
    // The first index beyond the array: 1 for a single text, and 0 for an empty array, where even
    // the first element has to be refused.
    LONG past = LONG(expected.size());
    ComBstr none;
    EXPECT_EQ(SafeArrayGetElement(array, &past, none.put()), DISP_E_BADINDEX);
}

// Reads by name as well, so a value set late bound is checked by the same route in both processes.
// The type is checked because fltVal means something just under VT_R4.
float learningValue(IDispatch* learning, const char16_t* name) {
    Call call = callByName(learning, u"GetLearningValue", {text(name)});
    EXPECT_EQ(call.invoked, S_OK);
    EXPECT_EQ(call.result.vt, VT_R4);
    return call.result.fltVal;
}

// Waits for the program that owns `name` on the bus to leave it. The owner
// is asked on the connection that hears the signal, after the watch: the bus
// keeps no order between connections, so an answer on another could come
// before the watch is in place and the signal go unheard. A signal can tell
// of an earlier owner that left: the owner is asked again.
bool waitUntilGone(const QString& name) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusServiceWatcher watcher(name, bus, QDBusServiceWatcher::WatchForUnregistration);
    QEventLoop loop;
    QObject::connect(&watcher, &QDBusServiceWatcher::serviceUnregistered, &loop, &QEventLoop::quit);
    bool timedOut = false;
    // With the loop as its context the timer dies with it, so the lambda cannot run after this
    // function has returned and touch `timedOut`.
    QTimer::singleShot(30000, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    // An unanswered question counts as owned.
    auto owned = [&] {
        const QDBusReply<bool> reply = bus.interface()->isServiceRegistered(name);
        return !reply.isValid() || reply.value();
    };
    // Asks before waiting, so a program that is already gone costs no wait. After a timeout the
    // name is asked once more, but the result is false whatever the answer.
    while (owned() && !timedOut)
        loop.exec();
    return !timedOut;
}

// The parameter of the suite: the same expectations have to hold for a direct object and for one
// reached through another process.
enum class Where { ThisProcess, OtherProcess };

// Entries made here or by the host program on the test's bus, which quits
// once the test lets its last object go.
class LookupEntryTest : public testing::TestWithParam<Where> {
protected:
    static void SetUpTestSuite() {
        // The class must be registered before a test asks for it. Waiting for the child ensures
        // that, and its exit code tells whether it worked.
        ASSERT_EQ(ChildProcess(LOOKUP_ENTRY_HOST, {"-RegServer"}).wait(), 0);
    }
    static void TearDownTestSuite() { ChildProcess(LOOKUP_ENTRY_HOST, {"-UnregServer"}).wait(); }

    void SetUp() override {
        // S_OK and not S_FALSE: COM must not be initialized on this thread already, which also
        // shows that the previous test's TearDown balanced its own call.
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        if (GetParam() == Where::OtherProcess) {
            // CLSCTX_LOCAL_SERVER alone rules out an object made inside this process, which would
            // make the second parameter test nothing new.
            ASSERT_EQ(CoCreateInstance(CLSID_LookupEntryHost, nullptr, CLSCTX_LOCAL_SERVER,
                                       IidOf<ILookupEntryHost>, host_.putVoid()),
                      S_OK);
        }
    }
    void TearDown() override {
        // Null for ThisProcess, where there is no program to wait for.
        if (host_) {
            // Must come before the wait: the host serves until its last object goes, so holding
            // this one would run into the timeout. The entries are locals of the test bodies and
            // are gone by now.
            host_.reset();
            EXPECT_TRUE(waitUntilGone(ClassBusName(CLSID_LookupEntryHost)))
                << "the host program quits";
        }
        // Comes last, since releasing a remote object still needs COM.
        CoUninitialize();
    }

    // Whether `host_` is set decides the route: SetUp fills it for OtherProcess alone. Both routes
    // end in Entry::Make with the same four texts.
    ComPtr<IDispatch> make(const Texts& texts) {
        if (!host_)
            return Entry::Make(texts.source, texts.translation, texts.dictionary,
                               texts.partOfSpeech);
        ComPtr<IDispatch> entry;
        // The temporary BSTRs live until the whole expression ends, and so through the call.
        EXPECT_EQ(host_->MakeEntry(ComBstr(texts.source).get(), ComBstr(texts.translation).get(),
                                   ComBstr(texts.dictionary).get(),
                                   ComBstr(texts.partOfSpeech).get(), entry.put()),
                  S_OK);
        return entry;
    }

    // The late-bound face of the learning data.
    static ComPtr<IDispatch> learningOf(IDispatch* entry) {
        // The object has two faces derived from IDispatch, and asking the entry for IID_IDispatch
        // gives the entry's own, which does not know the learning names. So the learning interface
        // is asked for by its IID and then held as its IDispatch base.
        ComPtr<IDictionaryLookupResultEntry_LearningData> learning;
        EXPECT_EQ(entry->QueryInterface(IidOf<IDictionaryLookupResultEntry_LearningData>,
                                        learning.putVoid()),
                  S_OK);
        return ComPtr<IDispatch>(learning.get());
    }

private:
    ComPtr<ILookupEntryHost> host_;
};

// Runs every TEST_P of the suite once for each place.
INSTANTIATE_TEST_SUITE_P(Entries, LookupEntryTest,
                         testing::Values(Where::ThisProcess, Where::OtherProcess),
                         [](const testing::TestParamInfo<Where>& info) {
                             // Test names may hold letters and digits, so the places are spelled
                             // without spaces.
                             return info.param == Where::ThisProcess ? "InThisProcess"
                                                                     : "InAnotherProcess";
                         });

// One table covers getters that return a text and getters that return an array; which check
// applies depends on whether `result` is set.
TEST_P(LookupEntryTest, AnswersItsGettersByName) {
    struct Case {
        const char* name;
        Texts texts;
        const char16_t* method;
        // Unset passes no argument at all, while u"" passes an empty text;
        // TranslationUnderAnotherName relies on that difference.
        std::optional<std::u16string> argument;
        // A text, or else the texts of an array.
        std::optional<std::u16string> result;
        // Looked at just when `result` is unset. An empty list then expects an array without
        // elements, not a missing array.
        std::vector<std::u16string> results;
    };
    // The part of speech "Unknown", in exactly this case, makes GetDictionaryName answer an empty
    // text; the lower-case one below does not.
    const Texts unknown{u"bird", u"鳥", u"General", u"Unknown"};
    const Texts lowerCaseUnknown{u"bird", u"鳥", u"General", u"unknown"};
    const Texts empty{u"", u"", u"", u""};
    const Case cases[] = {
        {"DictionaryName", {}, u"GetDictionaryName", {}, u"General", {}},
        {"UnknownPartOfSpeechHidesTheDictionary", unknown, u"GetDictionaryName", {}, u"", {}},
        {"OnlyTheExactUnknownDoes", lowerCaseUnknown, u"GetDictionaryName", {}, u"General", {}},
        {"PartOfSpeech", unknown, u"GetPartOfSpeech", {}, u"Unknown", {}},
        {"NamesIgnoreCase", {}, u"getpartofspeech", {}, u"Noun", {}},
        {"Text3IsEmpty", {}, u"GetText3", {}, u"", {}},
        {"Text8IsEmpty", {}, u"GetText8", {}, u"", {}},
        {"Text11IsEmpty", {}, u"GetText11", {}, u"", {}},
        {"SourceWord", {}, u"GetSourceValues", kAll, {}, {u"bird"}},
        {"EmptySourceWord", empty, u"GetSourceValues", kAll, {}, {u""}},
        {"SourceUnderAnotherName", {}, u"GetSourceValues", u"Past", {}, {}},
        {"InflectionNamesKeepTheirCase",
         {},
         u"GetSourceValues",
         u"matchallinflectionnames",
         {},
         {}},
        {"Translation", {}, u"GetTranslationValues", kAll, {}, {u"鳥"}},
        {"TranslationUnderAnotherName", {}, u"GetTranslationValues", u"", {}, {}},
        {"NoValueList", {}, u"GetValueList", kAll, {}, {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // A new entry for each case, so no case sees what another left behind.
        ComPtr<IDispatch> entry = make(test.texts);
        ASSERT_TRUE(entry);
        std::vector<ComVariant> arguments;
        if (test.argument)
            arguments.push_back(text(*test.argument));
        Call call = callByName(entry.get(), test.method, arguments);
        ASSERT_EQ(call.named, S_OK);
        ASSERT_EQ(call.invoked, S_OK);
        if (test.result) {
            ASSERT_EQ(call.result.vt, VT_BSTR);
            EXPECT_NE(call.result.bstrVal, nullptr) << "an empty text, not none";
            EXPECT_EQ(call.result.text(), *test.result);
        } else {
            expectTexts(call.result, test.results);
        }
    }
}

// The range is closed: -1 and 1 are accepted, values beyond them are refused. A refused value must
// leave the stored one as it was.
TEST_P(LookupEntryTest, KeepsLearningValuesWithinPlusMinusOne) {
    ComPtr<IDispatch> entry = make({});
    ComPtr<IDispatch> learning = learningOf(entry.get());
    ASSERT_TRUE(learning);
    EXPECT_EQ(learningValue(learning.get(), u"weight"), 0.0f) << "never set";

    struct Step {
        const char* name;
        float value;
        HRESULT expected;
        // The steps share one object, so this carries over: 1.5 is refused and leaves 0, -1 is
        // stored, and -1.0001 is refused and leaves -1.
        float after;
    };
    // NaN has a row of its own because it compares false with both bounds: a test for "below -1 or
    // above 1" alone would let it through.
    const Step steps[] = {
        {"AboveOne", 1.5f, E_INVALIDARG, 0.0f},
        {"MinusOne", -1.0f, S_OK, -1.0f},
        {"BelowMinusOne", -1.0001f, E_INVALIDARG, -1.0f},
        {"NotANumber", std::numeric_limits<float>::quiet_NaN(), E_INVALIDARG, -1.0f},
        {"Replaced", 0.25f, S_OK, 0.25f},
        {"One", 1.0f, S_OK, 1.0f},
        {"Infinity", std::numeric_limits<float>::infinity(), E_INVALIDARG, 1.0f},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        EXPECT_EQ(
            callByName(learning.get(), u"SetLearningValue", {text(u"weight"), number(step.value)})
                .invoked,
            step.expected);
        EXPECT_EQ(learningValue(learning.get(), u"weight"), step.after);
    }
    // By now "weight" holds 1, so a lookup that ignored case would give 1 here.
    EXPECT_EQ(learningValue(learning.get(), u"Weight"), 0.0f) << "names keep their case";

    EXPECT_EQ(callByName(learning.get(), u"RemoveLearningValue", {text(u"weight")}).invoked, S_OK);
    EXPECT_EQ(learningValue(learning.get(), u"weight"), 0.0f);
    EXPECT_EQ(callByName(learning.get(), u"RemoveLearningValue", {text(u"weight")}).invoked, S_OK)
        << "removing what is not there";
    // The default is the same 0 that a name without a value reads.
    Call byDefault = callByName(learning.get(), u"GetDefaultLearningValue", {text(u"weight")});
    EXPECT_EQ(byDefault.invoked, S_OK);
    EXPECT_EQ(byDefault.result.vt, VT_R4);
    EXPECT_EQ(byDefault.result.fltVal, 0.0f);
}

// Covers the stages at which a call can fail: the name, the argument count, the conversion of an
// argument, and the method itself.
TEST_P(LookupEntryTest, RefusesWhatItDoesNotServe) {
    ComPtr<IDispatch> entry = make({});
    ComPtr<IDispatch> learning = learningOf(entry.get());
    ASSERT_TRUE(learning);
    struct Case {
        const char* name;
        // Borrowed from `entry` and `learning`, which outlive the table.
        IDispatch* object;
        const char16_t* method;
        std::vector<std::u16string> arguments;
        HRESULT named;
        // Has no meaning in rows whose name is refused; the loop goes on before reading it.
        HRESULT invoked;
    };
    // "Unsupported" has a known name and the right number of arguments, so its E_INVALIDARG is the
    // method's own answer. In "NotANumber" the text "much" cannot become a float, so the call
    // fails on its argument.
    const Case cases[] = {
        {"UnknownName", entry.get(), u"Lookup", {}, DISP_E_UNKNOWNNAME, S_OK},
        // Each interface answers the names of its own table.
        {"LearningOnTheEntry", entry.get(), u"GetLearningValue", {}, DISP_E_UNKNOWNNAME, S_OK},
        {"EntryOnTheLearning", learning.get(), u"GetDictionaryName", {}, DISP_E_UNKNOWNNAME, S_OK},
        {"MissingArgument", entry.get(), u"GetSourceValues", {}, S_OK, DISP_E_BADPARAMCOUNT},
        {"ArgumentTooMany",
         entry.get(),
         u"GetDictionaryName",
         {u"x", u"y"},
         S_OK,
         DISP_E_BADPARAMCOUNT},
        {"Unsupported", entry.get(), u"Unsupported21", {u"a", u"b"}, S_OK, E_INVALIDARG},
        {"NotANumber",
         learning.get(),
         u"SetLearningValue",
         {u"weight", u"much"},
         S_OK,
         DISP_E_TYPEMISMATCH},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<ComVariant> arguments;
        for (const std::u16string& argument : test.arguments)
            arguments.push_back(text(argument));
        Call call = callByName(test.object, test.method, arguments);
        EXPECT_EQ(call.named, test.named);
        if (FAILED(test.named)) {
            // After a refused name the id must not look usable.
            EXPECT_EQ(call.id, DISPID_UNKNOWN);
            continue;
        }
        EXPECT_EQ(call.invoked, test.invoked);
        if (test.invoked == DISP_E_TYPEMISMATCH) {
            EXPECT_EQ(call.argError, 0u) << "the last argument, counted from the end";
        }
    }

    // An id no method has.
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    ComVariant result;
    // Calls Invoke directly, since callByName could reach no id without a name for it.
    EXPECT_EQ(entry->Invoke(99, GUID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &none,
                            result.put(), nullptr, nullptr),
              DISP_E_MEMBERNOTFOUND);
    // Starts at 1, so the 0 has to be written by the call.
    UINT count = 1;
    EXPECT_EQ(entry->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 0u) << "names come from the interface tables, not from type information";
}

// Early bound, in this process only.
class LookupEntryObjectTest : public testing::Test {};

// Checks first which pointer each interface id gives, then that references taken through either
// interface keep the whole object alive.
TEST_F(LookupEntryObjectTest, AnswersItsTwoInterfacesOnOneCount) {
    ComPtr<IDispatch> entry = Entry::Make(u"bird", u"鳥", u"General", u"Noun");
    struct Case {
        const char* name;
        IID iid;
        HRESULT expected;
        // Whether the pointer is the entry's own address; the learning data is a separate base of
        // the object and lies elsewhere.
        bool theEntry;
    };
    const Case cases[] = {
        {"IUnknown", IID_IUnknown, S_OK, true},
        {"IDispatch", IID_IDispatch, S_OK, true},
        {"Entry", IidOf<IDictionaryLookupResultEntry>, S_OK, true},
        {"LearningData", IidOf<IDictionaryLookupResultEntry_LearningData>, S_OK, false},
        {"Other", IidOf<IDictionaryLookup>, E_NOINTERFACE, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Starts as a non-null dummy, so that a refused query is seen to clear it. It is not
        // dereferenced in that case.
        void* found = reinterpret_cast<void*>(1);
        EXPECT_EQ(entry->QueryInterface(test.iid, &found), test.expected);
        if (FAILED(test.expected)) {
            EXPECT_EQ(found, nullptr);
            continue;
        }
        EXPECT_EQ(found == static_cast<void*>(entry.get()), test.theEntry);
        // Gives back the reference the query took; otherwise the counts further down would be off.
        static_cast<IUnknown*>(found)->Release();
    }
    EXPECT_EQ(entry->QueryInterface(IID_IUnknown, nullptr), E_POINTER);

    // Both parts count on one reference count.
    IDictionaryLookupResultEntry_LearningData* learning = nullptr;
    // Held by a raw pointer, so that the test does each AddRef and Release itself and can compare
    // the counts.
    ASSERT_EQ(entry->QueryInterface(IidOf<IDictionaryLookupResultEntry_LearningData>,
                                    reinterpret_cast<void**>(&learning)),
              S_OK);
    // Taken while the object lives, hence one less at the end.
    const size_t live = LiveComObjectCount();
    // Three: the one `entry` holds, the one from the query and this one. Resetting `entry` leaves
    // 2, the first Release 1, and the object still takes a value; the second Release gives 0 and
    // destroys it.
    EXPECT_EQ(learning->AddRef(), 3u);
    entry.reset();
    EXPECT_EQ(learning->Release(), 1u);
    EXPECT_EQ(learning->SetLearningValue(ComBstr(u"weight").get(), 0.5f), S_OK);
    EXPECT_EQ(learning->Release(), 0u);
    EXPECT_EQ(LiveComObjectCount(), live - 1);
}

// Uses the class itself, whose Add methods are not reached through the late-bound calls above.
TEST_F(LookupEntryObjectTest, AppendsTextsUnderOneNameAndRefusesNullOutPointers) {
    ComPtr<Entry> entry = MakeComObject<Entry>();
    entry->AddSourceValue(kAll, u"bird");
    // Joined to the text already under that name: the result is the single element "birdsong", not
    // two elements.
    entry->AddSourceValue(kAll, u"song");
    entry->AddTranslationValue(u"Past", u"鳥");
    ComVariant values;
    ASSERT_EQ(entry->GetSourceValues(ComBstr(kAll).get(), values.put()), S_OK);
    expectTexts(values, {u"birdsong"});
    ASSERT_EQ(entry->GetTranslationValues(ComBstr(u"Past").get(), values.put()), S_OK);
    expectTexts(values, {u"鳥"});
    // A null name is the empty name.
    ASSERT_EQ(entry->GetSourceValues(nullptr, values.put()), S_OK);
    // Nothing was added under the empty name, so the array has no elements.
    expectTexts(values, {});

    EXPECT_EQ(entry->GetDictionaryName(nullptr), E_POINTER);
    EXPECT_EQ(entry->GetText10(nullptr), E_POINTER);
    EXPECT_EQ(entry->GetSourceValues(ComBstr(kAll).get(), nullptr), E_POINTER);
    // With both pointers null, the missing out pointer decides the answer, not the name.
    EXPECT_EQ(entry->GetValueList(nullptr, nullptr), E_POINTER);
    EXPECT_EQ(entry->GetLearningValue(nullptr, nullptr), E_POINTER);
    EXPECT_EQ(entry->GetDefaultLearningValue(nullptr, nullptr), E_POINTER);
}

// An equal count before and after shows that the entry made inside the call is gone once it
// returns, so no reference to it was left over.
TEST_F(LookupEntryObjectTest, TheDocumentLetsItsEntryGo) {
    const size_t live = LiveComObjectCount();
    TranslatorAssistantDoc::NewLookupResultEntry(u"bird", u"鳥", u"General", u"Noun");
    EXPECT_EQ(LiveComObjectCount(), live);
}

} // namespace
