// The translation helper as an add-in or a script reaches it: created by
// ProgID from the registry, on the stand-in engine, through its interfaces
// and late bound through IDispatch.

#include "addinhelper/addinhelpertesting.h"
#include "addinhelper/xlatehelperinterfaces.h"
#include "platform/com/combstr.h"
#include "platform/com/comvariant.h"
#include "platform/com/errorinfo.h"
#include "platform/engine/dictionarylookup.h"
#include "platform/engine/engineoptions.h"
#include "platform/engine/standin/recordingcallbacks.h"
#include "platform/engine/standin/standintesting.h"
#include "platform/engine/translationengine.h"
#include "platform/testing/dialogdriver.h"
#include "platform/testing/widgetapplication.h"
#include "platform/ui/windowops.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QTimer>
#include <QWidget>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr char16_t kPair[] = u"English to Japanese";

// GetErrorInfo hands over the thread's error object and clears it, so a description can be read
// once per failure. Call this right after the failing call; with no error pending it gives an
// empty text.
std::u16string errorDescription() {
    ComPtr<IErrorInfo> info;
    ComBstr description;
    if (GetErrorInfo(0, info.put()) == S_OK)
        info->GetDescription(description.put());
    return description.str();
}

// A client that takes every callback on IXlateHelperInfo.
class InfoClient : public DispatchObjectOf<IXlateHelperInfo> {
public:
    explicit InfoClient(std::u16string text) : text_(std::move(text)) {}
    HRESULT NotificationFrequency(FLOAT* seconds) override {
        *seconds = 0;
        return S_OK;
    }
    HRESULT NoteBytesProcessed(INT) override { return S_OK; }
    // The tests wait on done and then read endedNormally, which is false when the translation was
    // stopped.
    HRESULT Done(LONG normally) override {
        done = true;
        endedNormally = normally != 0;
        return S_OK;
    }
    // The whole text goes out on the first read. The exchange leaves text_ empty, so the next read
    // gets an empty string and the source has nothing more to give.
    HRESULT ReadCharacters(BSTR* data) override {
        *data = ComBstr(std::exchange(text_, u"")).detach();
        return S_OK;
    }
    HRESULT WriteCharacters(BSTR data) override {
        characters += ComBstr(data).view();
        return S_OK;
    }
    // Called once for each sentence, so the size of sentences is the number translated. The ten
    // arrays are kept for the latest sentence only, in the order in which ReplaceAltWord takes
    // them.
    HRESULT WriteSentence(VARIANT dictIds, VARIANT dictWordLens, VARIANT srcStarts,
                          VARIANT srcLengths, VARIANT srcPoses, VARIANT srcEntries,
                          VARIANT trgStarts, VARIANT trgLengths, VARIANT trgPoses,
                          VARIANT trgEntries, INT, BSTR outputText) override {
        sentences.push_back(ComBstr(outputText).str());
        // VariantCopy clears its destination first, so the ten slots must exist as valid empty
        // variants before the loop.
        lastArrays = {ComVariant(), ComVariant(), ComVariant(), ComVariant(), ComVariant(),
                      ComVariant(), ComVariant(), ComVariant(), ComVariant(), ComVariant()};
        const VARIANT* given[] = {&dictIds,  &dictWordLens, &srcStarts, &srcLengths,
                                  &srcPoses, &srcEntries,   &trgStarts, &trgLengths,
                                  &trgPoses, &trgEntries};
        // The arrays belong to the caller of this method and may go once it returns, so they are
        // copied rather than referred to.
        for (size_t i = 0; i < 10; ++i)
            VariantCopy(&lastArrays[i], given[i]);
        return S_OK;
    }

    bool done = false;
    bool endedNormally = false;
    std::u16string characters;
    std::vector<std::u16string> sentences;
    // Empty until the first sentence arrives; check the size before indexing.
    std::vector<ComVariant> lastArrays;

private:
    std::u16string text_;
};

class XlateHelperTest : public testing::Test {
protected:
    // One application serves the whole suite, as Qt allows a single instance and the timers and
    // dialogs depend on it.
    static void SetUpTestSuite() { StartTestWidgetApplication(); }
    void SetUp() override {
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        standIn_ = std::make_unique<ScopedStandInServer>();
        servers_ = std::make_unique<ScopedAddinServers>();
        helper = CreateByProgId<IXlateHelper6>(kXlateHelperProgId);
        ASSERT_TRUE(helper);
    }
    // Undoes SetUp in reverse. The helper is released while its server is still there, and COM is
    // closed last.
    void TearDown() override {
        helper = nullptr;
        servers_.reset();
        standIn_.reset();
        // The environment belongs to the whole process, so a limit set by one test would otherwise
        // shorten or lengthen the waits of the next.
        unsetenv("QN_ASSIST_WAIT_LIMIT");
        CoUninitialize();
    }
    // A failed ASSERT inside this function returns from the function alone; the test that called
    // it goes on, marked as failed.
    void setPair() { ASSERT_EQ(helper->SetEnginePair(ComBstr(kPair).get()), S_OK); }

    ComPtr<IXlateHelper6> helper;
    std::unique_ptr<ScopedStandInServer> standIn_;
    std::unique_ptr<ScopedAddinServers> servers_;
};

TEST_F(XlateHelperTest, TranslatesAParagraphSynchronouslyAndInTheWordProcessorsWay) {
    setPair();
    ComBstr translation;
    ASSERT_EQ(
        helper->SyncTranslate(ComBstr(u"I like apples. The cat runs.").get(), translation.put()),
        S_OK);
    EXPECT_FALSE(translation.view().empty());
    EXPECT_NE(translation.view(), u"I like apples. The cat runs.");
    ComBstr forWord;
    ASSERT_EQ(helper->SyncTranslateForWord(ComBstr(u"apple").get(), forWord.put()), S_OK);
    EXPECT_FALSE(forWord.view().empty());
    ComBstr empty;
    // A null text is valid input and gives an empty translation, not an error.
    ASSERT_EQ(helper->SyncTranslate(nullptr, empty.put()), S_OK);
    EXPECT_TRUE(empty.view().empty());

    ComBstr pair;
    ASSERT_EQ(helper->GetCurrentEnginePair(pair.put()), S_OK);
    EXPECT_EQ(pair.view(), kPair);
    // Starts at -1, so that 0 can only come from the call.
    LONG available = -1;
    EXPECT_EQ(helper->IsEngineAvailable(ComBstr(u"Klingon to Vulcan").get(), &available), S_OK);
    EXPECT_EQ(available, 0);
    ComBstr name;
    // For a pair without an engine the name falls back to the pair's own text.
    EXPECT_EQ(helper->GetEngineName(ComBstr(u"Klingon to Vulcan").get(), name.put()), S_OK);
    EXPECT_EQ(name.view(), u"Klingon to Vulcan");
}

TEST_F(XlateHelperTest, KeepsTheEngineOfTheSamePairAndDropsItForAnUnknownOne) {
    setPair();
    ComPtr<IDispatch> first;
    ASSERT_EQ(helper->GetCurrentEngine(first.put()), S_OK);
    setPair();
    ComPtr<IDispatch> again;
    ASSERT_EQ(helper->GetCurrentEngine(again.put()), S_OK);
    // The first reference is still held here, so a newly created engine could not have the same
    // address; equal pointers mean the engine was kept.
    EXPECT_EQ(first.get(), again.get());

    // The unknown pair fails with error information and also drops the engine that was set.
    // Afterwards asking for the current engine succeeds with a null result.
    EXPECT_EQ(helper->SetEnginePair(ComBstr(u"Klingon to Vulcan").get()), TYPE_E_ELEMENTNOTFOUND);
    EXPECT_FALSE(errorDescription().empty());
    ComPtr<IDispatch> none;
    EXPECT_EQ(helper->GetCurrentEngine(none.put()), S_OK);
    EXPECT_FALSE(none);
}

// Without an engine a call that must give a result says so, with error
// information, rather than answering S_FALSE with nothing set.
TEST_F(XlateHelperTest, WithoutAnEngineCallsFailWithTheirReasons) {
    ComBstr out;
    EXPECT_EQ(helper->SyncTranslate(ComBstr(u"x").get(), out.put()), OLE_E_BLANK);
    EXPECT_EQ(errorDescription(), u"翻訳エンジンが設定されていません。");
    EXPECT_TRUE(out.isNull());
    EXPECT_EQ(helper->SyncTranslateForWord(ComBstr(u"x").get(), out.put()), OLE_E_BLANK);
    EXPECT_EQ(helper->StartTranslate(nullptr), OLE_E_BLANK);
    // This call gives the same description as the translations but a different code,
    // DISP_E_EXCEPTION.
    EXPECT_EQ(helper->GetCurrentEnginePair(out.put()), DISP_E_EXCEPTION);
    EXPECT_EQ(errorDescription(), u"翻訳エンジンが設定されていません。");
    ComVariant indexes;
    ComVariant words;
    EXPECT_EQ(helper->GetAltWords(ComBstr(u"a").get(), nullptr, 0, 1, 0, 0, 0, 0, indexes.put(),
                                  words.put()),
              OLE_E_BLANK);
    // Even the failed call sets words to an array, so a caller that loops over it meets the type
    // it expects.
    EXPECT_EQ(words.vt, VT_ARRAY | VT_VARIANT);

    // A client asks this before it relies on GetErrorInfo: the helper vouches for its own
    // interface and not for the callback one.
    auto support = helper.query<ISupportErrorInfo>();
    ASSERT_TRUE(support);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IidOf<IXlateHelper3>), S_OK);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IidOf<IDictionaryBrowsingLookupResultCallback>),
              S_FALSE);
}

// A script sees the helper through IDispatch: names, argument types and a
// result in place of the last [out] parameter.
TEST_F(XlateHelperTest, ScriptsCallItLateBoundAndGetClearErrorsForWrongArguments) {
    // Does what a script engine does: turns the name into a DISPID, then invokes it with
    // positional arguments. A name that is not found returns before Invoke, so its error code
    // reaches the test unchanged.
    auto call = [&](const char16_t* name, std::vector<ComVariant> arguments, VARIANT* result,
                    WORD flags = DISPATCH_METHOD) {
        std::u16string text(name);
        LPOLESTR names[] = {text.data()};
        DISPID id = 0;
        HRESULT hr = helper->GetIDsOfNames(GUID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
        if (FAILED(hr))
            return hr;
        // DISPPARAMS holds the arguments last first, so the arguments (a, b) are passed as b, a.
        std::reverse(arguments.begin(), arguments.end());
        DISPPARAMS parameters{arguments.data(), nullptr, UINT(arguments.size()), 0};
        EXCEPINFO exception{};
        hr = helper->Invoke(id, GUID_NULL, LOCALE_USER_DEFAULT, flags, &parameters, result,
                            &exception, nullptr);
        // The caller of Invoke owns these three strings, and SysFreeString accepts the null ones
        // left when no exception was filled in.
        SysFreeString(exception.bstrSource);
        SysFreeString(exception.bstrDescription);
        SysFreeString(exception.bstrHelpFile);
        return hr;
    };
    ComVariant result;
    ASSERT_EQ(call(u"SetEnginePair", {ComVariant(std::u16string_view(kPair))}, result.put()), S_OK);
    ASSERT_EQ(call(u"SyncTranslate", {ComVariant(std::u16string_view(u"apple"))}, result.put()),
              S_OK);
    EXPECT_EQ(result.vt, VT_BSTR);
    EXPECT_FALSE(result.text().empty());
    // The text is missing. The out parameter does not count as an argument, since the result
    // stands in for it.
    EXPECT_EQ(call(u"SyncTranslate", {}, result.put()), DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(call(u"NoSuchMethod", {}, result.put()), DISP_E_UNKNOWNNAME);
    // An object where a text belongs cannot be converted.
    EXPECT_TRUE(FAILED(
        call(u"SyncTranslate", {ComVariant(static_cast<IDispatch*>(helper.get()))}, result.put())));
    // A number is taken as its text.
    EXPECT_EQ(call(u"SyncTranslate", {ComVariant(LONG(42))}, result.put()), S_OK);
}

// StartTranslate returns before the work is done; the callbacks arrive while RunEventsUntil runs
// the loop. The two sentences in the text must give two WriteSentence calls.
TEST_F(XlateHelperTest, TranslatesInTheBackgroundThroughEitherKindOfClient) {
    setPair();
    auto client = MakeComObject<InfoClient>(u"I like apples. The cat runs.");
    ASSERT_EQ(helper->StartTranslate(static_cast<IXlateHelperInfo*>(client.get())), S_OK);
    ASSERT_TRUE(RunEventsUntil([&] { return client->done; }, 10000));
    EXPECT_TRUE(client->endedNormally);
    EXPECT_EQ(client->sentences.size(), 2u);

    // The bar's kind: its own source, fancy sink and progress interfaces.
    auto callbacks = MakeComObject<RecordingCallbacks>(u"The cat runs.");
    // The object has several interfaces, so the cast picks the one to pass; the helper has to ask
    // it for the others.
    ASSERT_EQ(helper->StartTranslate(static_cast<ITranslationSource*>(callbacks.get())), S_OK);
    ASSERT_TRUE(RunEventsUntil([&] { return callbacks->done; }, 10000));
    EXPECT_EQ(callbacks->sentences.size(), 1u);
    // Stopping with nothing running succeeds, and doing it twice is no different.
    EXPECT_EQ(helper->StopTranslate(), S_OK);
    EXPECT_EQ(helper->StopTranslate(), S_OK);
}

TEST_F(XlateHelperTest, StopEndsARunningTranslationEarly) {
    setPair();
    std::u16string text;
    for (int i = 0; i < 40; ++i)
        text += u"The cat runs. ";
    auto client = MakeComObject<InfoClient>(text);
    ASSERT_EQ(helper->StartTranslate(static_cast<IXlateHelperInfo*>(client.get())), S_OK);
    // Stop comes before the test runs its event loop, with 40 sentences still to deliver. Done
    // must arrive all the same, with a false argument and fewer than 40 sentences written.
    EXPECT_EQ(helper->StopTranslate(), S_OK);
    ASSERT_TRUE(RunEventsUntil([&] { return client->done; }, 10000));
    EXPECT_FALSE(client->endedNormally);
    EXPECT_LT(client->sentences.size(), 40u);
}

// An engine that never calls Done: the wait gives up after the engine has
// been silent too long; a quit asked for meanwhile ends it and still ends
// the application's loop.
TEST_F(XlateHelperTest, TheSynchronousWaitHasABoundAndKeepsTheQuit) {
    setPair();
    ComPtr<IDispatch> engine;
    ASSERT_EQ(helper->GetCurrentEngine(engine.put()), S_OK);
    ComPtr<IDispatch> options;
    auto engine3 = engine.query<ITranslationEngine3>();
    ASSERT_EQ(engine3->GetPreferences(options.put()), S_OK);
    // No SetPreferences follows, so the test relies on GetPreferences having given out the
    // engine's live options and not a copy.
    ASSERT_EQ(options.query<IEngineOptions>()->SetOption(ComBstr(u"StandInFaults").get(),
                                                         ComBstr(u"noDone").get()),
              S_OK);
    setenv("QN_ASSIST_WAIT_LIMIT", "1", 1);
    ComBstr out;
    EXPECT_EQ(helper->SyncTranslate(ComBstr(u"The cat runs.").get(), out.put()), RPC_E_TIMEOUT);
    EXPECT_EQ(errorDescription(), u"同期翻訳処理に失敗しました。");
    EXPECT_TRUE(out.isNull());

    // Raised so that the bound cannot be what ends the second wait. The codes tell the two apart:
    // RPC_E_TIMEOUT for the bound, E_ABORT for the quit.
    setenv("QN_ASSIST_WAIT_LIMIT", "60", 1);
    HRESULT waited = S_OK;
    // Started from a timer so that SyncTranslate waits inside exec, as it would in a running
    // application. The inner timer then asks for the quit during that wait.
    QTimer::singleShot(0, [&] {
        // What a program's WM_QUIT comes to.
        QTimer::singleShot(100, [] { QCoreApplication::exit(7); });
        waited = helper->SyncTranslate(ComBstr(u"The cat runs.").get(), out.put());
    });
    // The wait sees the quit first and must pass it on. If it swallowed it, exec would not return;
    // the 7 shows that the exit code survives too.
    EXPECT_EQ(QApplication::exec(), 7);
    EXPECT_EQ(waited, E_ABORT);
}

// A call that arrives while a translation waits (here from the caller's
// own window) may drop the helper's engine; the waiting translation keeps
// the engine it started with.
TEST_F(XlateHelperTest, ACallDuringTheWaitCannotTakeTheEngineAway) {
    setPair();
    HRESULT dropped = S_OK;
    // The timer fires once SyncTranslate starts pumping events, so this call lands in the middle
    // of the translation.
    QTimer::singleShot(0, [&] { dropped = helper->SetEnginePair(ComBstr(u"Klingon").get()); });
    ComBstr out;
    std::u16string text;
    // Twenty sentences keep the translation going long enough for the timer's call to fall within
    // it.
    for (int i = 0; i < 20; ++i)
        text += u"The cat runs. ";
    EXPECT_EQ(helper->SyncTranslate(ComBstr(text).get(), out.put()), S_OK);
    EXPECT_FALSE(out.view().empty());
    // Shows that the call really ran during the wait. The helper has no engine afterwards,
    // although the translation finished on the old one.
    EXPECT_EQ(dropped, TYPE_E_ELEMENTNOTFOUND);
    ComPtr<IDispatch> engine;
    helper->GetCurrentEngine(engine.put());
    EXPECT_FALSE(engine);
}

TEST_F(XlateHelperTest, OffersAlternativesOfTheClickedWordAndReplacesOne) {
    setPair();
    auto client = MakeComObject<InfoClient>(u"I like the book.");
    ASSERT_EQ(helper->StartTranslate(static_cast<IXlateHelperInfo*>(client.get())), S_OK);
    ASSERT_TRUE(RunEventsUntil([&] { return client->done; }, 10000));
    ASSERT_EQ(client->lastArrays.size(), 10u);

    const ComBstr sentence(u"I like the book.");
    ComVariant indexes;
    ComVariant words;
    ASSERT_EQ(helper->GetAltWords(sentence.get(), ComBstr(u"本").get(), 11, 4, 0, 0, 0, 0,
                                  indexes.put(), words.put()),
              S_OK);
    EXPECT_EQ(indexes.vt, VT_ARRAY | VT_UI4);
    ASSERT_EQ(words.vt, VT_ARRAY | VT_VARIANT);
    // The dictionary gives 本 twice: each text once.
    std::vector<std::u16string> texts;
    for (LONG i = 0; i < LONG(SafeArrayElementCount(words.parray)); ++i) {
        ComVariant element;
        ASSERT_EQ(SafeArrayGetElement(words.parray, &i, element.put()), S_OK);
        texts.emplace_back(element.text());
    }
    EXPECT_GE(texts.size(), 2u);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), u"本"), 1);
    // The two arrays run in parallel, so dropping a repeated text must drop its index as well.
    EXPECT_EQ(SafeArrayElementCount(indexes.parray), texts.size());

    // Offsets outside the caller's text are refused, with the results set.
    for (auto [start, length] : {std::pair{-1, 2}, {7, 60}, {20, 0}, {0, -3}}) {
        EXPECT_EQ(helper->GetAltWords(sentence.get(), nullptr, start, length, 0, 0, 0, 0,
                                      indexes.put(), words.put()),
                  E_INVALIDARG)
            << start << ", " << length;
        EXPECT_EQ(words.vt, VT_ARRAY | VT_VARIANT);
    }

    // ReplaceAltWord takes the arrays by pointer and may rewrite them, so it gets copies and the
    // client's own stay as delivered.
    std::vector<ComVariant> arrays = client->lastArrays;
    ComBstr output;
    const HRESULT replaced = helper->ReplaceAltWord(
        1, sentence.get(), ComBstr(client->sentences.front()).get(), nullptr, 11, 4, 0, 0, 0, 0, 0,
        &arrays[0], &arrays[1], &arrays[2], &arrays[3], &arrays[4], &arrays[5], &arrays[6],
        &arrays[7], &arrays[8], &arrays[9], output.put());
    EXPECT_EQ(replaced, S_OK) << std::hex << replaced;
    EXPECT_NE(output.view().find(u"帳簿"), std::u16string_view::npos);
    // The arrays must come back in the type they went in with, so that they can be passed to a
    // further replacement.
    for (const ComVariant& array : arrays)
        EXPECT_EQ(array.vt, VT_ARRAY | VT_UI4);

    // The first array is replaced by a plain number while the other nine stay valid, so the
    // refusal can only be due to that one or the null translation beside it.
    ComVariant plain(LONG(3));
    EXPECT_EQ(helper->ReplaceAltWord(0, sentence.get(), nullptr, nullptr, 11, 4, 0, 0, 0, 0, 0,
                                     &plain, &arrays[1], &arrays[2], &arrays[3], &arrays[4],
                                     &arrays[5], &arrays[6], &arrays[7], &arrays[8], &arrays[9],
                                     output.put()),
              E_INVALIDARG);
}

TEST_F(XlateHelperTest, LooksAWordUpAsWellFormedXml) {
    setPair();
    LONG available = 0;
    ASSERT_EQ(helper->IsLookupAvailable(&available), S_OK);
    EXPECT_EQ(available, 1);
    ComVariant modes;
    ASSERT_EQ(helper->GetLookupMode(modes.put()), S_OK);
    EXPECT_EQ(modes.vt, VT_ARRAY | VT_VARIANT);

    ComBstr xml;
    ASSERT_EQ(helper->LookupXML(ComBstr(u"apple").get(), nullptr, nullptr, nullptr, xml.put()),
              S_OK);
    // A real XML parser reads the result, so a badly escaped or unclosed element shows up in
    // hasError instead of passing a text comparison.
    QXmlStreamReader reader(QString::fromStdU16String(xml.str()));
    int entries = 0;
    int sources = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == u"Entry")
            ++entries;
        // The order of the conditions matters: readElementText moves the reader on to the end of
        // the element, so it may run only on a Source element.
        if (reader.isStartElement() && reader.name() == u"Source" &&
            reader.readElementText() == QStringLiteral("apple"))
            ++sources;
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    EXPECT_GE(entries, 1);
    EXPECT_GE(sources, 1);

    ComBstr nothing;
    // A word that is not found gives S_OK and no text at all, not a document without entries.
    ASSERT_EQ(helper->LookupXML(ComBstr(u"zzqxv").get(), nullptr, nullptr, nullptr, nothing.put()),
              S_OK);
    EXPECT_TRUE(nothing.view().empty());

    LONG supported = -1;
    // An unsupported feature is told through the flag and not through the result code.
    EXPECT_EQ(helper->UDEdit(nullptr, nullptr, 0, nullptr, &supported), S_OK);
    EXPECT_EQ(supported, 0);
}

TEST_F(XlateHelperTest, StartsTheDictionaryBrowserTheSettingsEditorAndApplets) {
    ScopedAppletStandIn browser(u"QnDictBrowserLight.Application");
    ScopedAppletStandIn settings(u"QnSettingsDesk.Application");
    ScopedAppletStandIn quick(u"QnSnapra.Application");
    setPair();
    LONG supported = 0;
    ASSERT_EQ(helper->LookupString(ComBstr(u"apple").get(), 0, &supported), S_OK);
    EXPECT_EQ(supported, 1);
    // The pair comes from the helper's current engine, as LookupString is given just the word.
    const std::vector<RecordedAppletCall> shown{{u"Command", 0, u"apple", kPair}, {u"GetHwnd"}};
    EXPECT_EQ(browser.Calls(), shown);

    ASSERT_EQ(helper->EditProductPreferences(), S_OK);
    // Null strings are recorded as nullopt, which keeps them apart from empty texts.
    const std::vector<RecordedAppletCall> opened{{u"Command", 0, std::nullopt, std::nullopt},
                                                 {u"GetHwnd"}};
    EXPECT_EQ(settings.Calls(), opened);

    ASSERT_EQ(helper->LaunchDravoApplet(ComBstr(u"QnSnapra.Application").get(), 3,
                                        ComBstr(u"text").get(), ComBstr(kPair).get()),
              S_OK);
    const std::vector<RecordedAppletCall> launched{{u"Command", 3, u"text", kPair}, {u"GetHwnd"}};
    EXPECT_EQ(quick.Calls(), launched);
    // An applet that is not registered still gives S_OK, so a caller cannot learn from the result
    // whether anything started.
    EXPECT_EQ(helper->LaunchDravoApplet(ComBstr(u"No.Such.Applet").get(), 0, nullptr, nullptr),
              S_OK);
}

TEST_F(XlateHelperTest, AModelessOptionsEditKeepsTheParentDisabledUntilItEnds) {
    setPair();
    QWidget parent;
    parent.show();
    // A handle other than 0 makes the helper take the modeless path and disable this window.
    const LONG handle = HwndToLong(HwndOf(&parent));
    // The stand-in's editor stands over the parent until it is closed.
    bool shown = false;
    bool parentEnabledUnder = true;
    // Set up before the edit starts, because EditCommonPreferences2 does not return until the
    // dialog has ended. The editor is recognised by the list widget in it.
    WhenDialogShows([](QDialog& dialog) { return dialog.findChild<QListWidget*>() != nullptr; },
                    [&](QDialog& dialog) {
                        shown = true;
                        // Read while the dialog is open; after the call returns the window is
                        // enabled again and the state would be lost.
                        parentEnabledUnder = parent.isEnabled();
                        dialog.reject();
                    });
    ASSERT_EQ(helper->EditCommonPreferences2(handle), S_OK);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(parentEnabledUnder);
    EXPECT_TRUE(parent.isEnabled());
    // Without a parent the same edit takes the modal path.
    ASSERT_EQ(helper->EditCommonPreferences(), S_OK);
}

TEST_F(XlateHelperTest, TellsCodePagesAndFontsOfAPair) {
    LONG source = -1;
    LONG target = -1;
    ASSERT_EQ(helper->GetNeedCodePage(ComBstr(u"Japanese to English").get(), &source, &target),
              S_OK);
    // 932 is the Windows code page for Japanese, 1252 the one for Western European languages.
    EXPECT_EQ(source, 932);
    EXPECT_EQ(target, 1252);
    // The variables still hold 932 and 1252 here, so the zeros show that the call resets its
    // results for an unknown pair.
    ASSERT_EQ(helper->GetNeedCodePage(ComBstr(u"Klingon to Vulcan").get(), &source, &target), S_OK);
    EXPECT_EQ(source, 0);
    EXPECT_EQ(target, 0);

    ComBstr sourceFont;
    ComBstr targetFont;
    INT sourceSize = 0;
    INT targetSize = 0;
    ASSERT_EQ(helper->GetAppFontInfo(ComBstr(u"Klingon to Vulcan").get(), sourceFont.put(),
                                     targetFont.put(), &sourceSize, &targetSize),
              S_OK);
    EXPECT_TRUE(sourceFont.view().empty());
    EXPECT_EQ(sourceSize, 9);
    EXPECT_EQ(targetSize, 9);
    ASSERT_EQ(helper->GetAppFontInfo(ComBstr(kPair).get(), sourceFont.put(), targetFont.put(),
                                     &sourceSize, &targetSize),
              S_OK);
    // The face and size come from the preferences of the machine, so the test asks only that they
    // are present.
    EXPECT_FALSE(targetFont.view().empty());
    EXPECT_GT(targetSize, 0);
}

TEST_F(XlateHelperTest, TheLibraryStaysWhileAnObjectLives) {
    // The fixture's helper is the object that keeps the library in use. Releasing it must bring
    // the count to nothing at once; TearDown then finds the pointer already null.
    EXPECT_EQ(servers_->CanUnloadNow(true), S_FALSE);
    helper = nullptr;
    EXPECT_EQ(servers_->CanUnloadNow(true), S_OK);
}

} // namespace
