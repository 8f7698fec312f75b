// What the worker's callbacks hand the engine: the sentence and its
// part-of-speech settings, read back element by element as any engine
// would; and what the worker takes of what the engine sent.

#include "editor/document/sentencetranslationcallbacks.h"

#include "editor/document/backgroundtranslator.h"
#include "editor/document/callbackstesting.h"
#include "editor/document/workermessages.h"
#include "editor/document/workerstesting.h"
#include "platform/com/safearray.h"

namespace {

using Callbacks = SentenceTranslationCallbacks;

// One read's result, with the three parallel arrays joined back into items, so that it compares
// directly with what was given to Begin.
struct HandedOut {
    std::u16string text;
    std::vector<POSSettingItem> settings;
};

// The array's elements through SafeArrayGetElement; fails on any other shape.
template <class Element> std::vector<Element> Elements(const ComVariant& array, VARTYPE vt) {
    std::vector<Element> elements;
    EXPECT_EQ(array.vt, VT_ARRAY | vt);
    // EXPECT_EQ only records a failure and goes on, so this return keeps the calls below from
    // taking parray out of a variant that holds no such array.
    if (array.vt != (VT_ARRAY | vt))
        return elements;
    LONG lower = -1, upper = -1;
    EXPECT_EQ(SafeArrayGetLBound(array.parray, 1, &lower), S_OK);
    EXPECT_EQ(SafeArrayGetUBound(array.parray, 1, &upper), S_OK);
    EXPECT_EQ(lower, 0);
    // An array without elements has the bounds 0 and -1, so the loop is skipped; three elements
    // give 0 and 2.
    for (LONG i = lower; i <= upper; ++i) {
        Element element{};
        // For VT_BSTR this call allocates a copy, so the strings outlive the array and the caller
        // of Elements has to free them.
        EXPECT_EQ(SafeArrayGetElement(array.parray, &i, &element), S_OK);
        elements.push_back(element);
    }
    return elements;
}

// Makes the one call that fetches the text and the three settings arrays together, then pairs the
// arrays by index: element i of each describes setting i.
HandedOut ReadWithSettings(Callbacks& callbacks) {
    ComBstr text;
    std::array<ComVariant, 3> settings;
    EXPECT_EQ(callbacks.ReadCharactersWithPOSSettings(text.put(), settings[0].put(),
                                                      settings[1].put(), settings[2].put()),
              S_OK);
    HandedOut read{text.str(), {}};
    // An empty text means there was nothing left to hand out; the three variants must then stay
    // VT_EMPTY rather than hold empty arrays.
    if (read.text.empty()) {
        for (const ComVariant& setting : settings)
            EXPECT_EQ(setting.vt, VT_EMPTY);
        return read;
    }
    const auto starts = Elements<ULONG>(settings[0], VT_UI4);
    const auto lengths = Elements<ULONG>(settings[1], VT_UI4);
    const auto names = Elements<BSTR>(settings[2], VT_BSTR);
    EXPECT_EQ(starts.size(), names.size());
    EXPECT_EQ(lengths.size(), names.size());
    // The size checks above do not stop the function, so the loop ends at the shortest of the
    // three and never reads past one.
    for (size_t i = 0; i < names.size() && i < starts.size() && i < lengths.size(); ++i) {
        EXPECT_NE(names[i], nullptr) << "names are never null";
        read.settings.push_back({starts[i], lengths[i], ComBstr(names[i]).str()});
        // Releases the copy that SafeArrayGetElement made; the array still owns its own string.
        SysFreeString(names[i]);
    }
    return read;
}

class SentenceTranslationCallbacksTest : public WorkersTest {};

TEST_F(SentenceTranslationCallbacksTest, TheSentenceAndItsSettingsAreHandedOutOnce) {
    constexpr auto kLimit = uint32_t(BackgroundTranslator::kMaxSentenceLength);
    // Ten units over the limit, so that the last case is cut.
    const std::u16string longSentence(kLimit + 10, u'a');
    struct Case {
        const char* name;
        std::u16string source;
        std::vector<POSSettingItem> settings;
        HandedOut expected;
    };
    // In the last case the second setting runs from kLimit - 2 to kLimit + 3. It crosses the cut
    // and is dropped whole, not shortened, while the one from 0 to 5 stays.
    const Case cases[] = {
        {"no settings", u"Plain.", {}, {u"Plain.", {}}},
        {"one", u"Book it.", {{0, 4, u"verb"}}, {u"Book it.", {{0, 4, u"verb"}}}},
        {"several, one with an empty name",
         u"A big book.",
         {{0, 1, u"article"}, {2, 3, u""}, {6, 4, u"名詞"}},
         {u"A big book.", {{0, 1, u"article"}, {2, 3, u""}, {6, 4, u"名詞"}}}},
        {"cut: settings past the cut are left out",
         longSentence,
         {{0, 5, u"noun"}, {kLimit - 2, 5, u"verb"}},
         {longSentence.substr(0, kLimit), {{0, 5, u"noun"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto callbacks = MakeComObject<Callbacks>();
        callbacks->Begin(c.source, c.settings);
        const HandedOut first = ReadWithSettings(*callbacks);
        EXPECT_EQ(first.text, c.expected.text);
        EXPECT_EQ(first.settings, c.expected.settings);
        // The second read succeeds too, but gives an empty text and no settings.
        const HandedOut again = ReadWithSettings(*callbacks);
        EXPECT_EQ(again.text, u"");
        EXPECT_TRUE(again.settings.empty());
        // A cut sentence leaves exactly one error line, even though it was asked for twice.
        const bool cut = c.source.size() > kLimit;
        EXPECT_EQ(ErrorLines(),
                  cut ? std::vector{SentenceCutLine(kLimit)} : std::vector<std::string>{});
        // The lines gather over the whole test, so they are cleared before the next case compares
        // its own.
        ClearErrorLines();
    }
}

// The worker reads the results once Done came, while the engine may still
// call: what it calls then is not taken in.
TEST_F(SentenceTranslationCallbacksTest, CallsAfterDoneChangeNothing) {
    const std::vector<RecordValues> written = {{{{0, 4}, {6, 3}}, {{0, 2}}, {7, 1, 2, 3}}};
    // Its ranges and numbers differ from those in `written`, so any of it taken in after Done
    // would show in the comparison.
    const std::vector<RecordValues> other = {{{{0, 1}}, {{0, 1}}, {8, 1, 4, 5}}};
    // In the CR LF source "dog" starts at 6, in the LF source at 5, so {6, 3} comes back as {5,
    // 3}. The ranges {0, 4} and {0, 2} lie before the line break and keep their values.
    const TakenResults atDone{u"良い\n犬。", {{{{0, 4}, {5, 3}}, {{0, 2}}, {7, 1, 2, 3}}}, false};
    struct Case {
        const char* name;
        std::function<void(Callbacks&)> after;
    };
    // Before Done, a second sentence or a Done(0) would count as an abnormal end. The late read
    // gets an empty text because the sentence was already handed out before Done.
    const Case cases[] = {
        {"a sentence", [&](Callbacks& c) { WriteSentence(c, other, u"Again."); }},
        {"characters", [](Callbacks& c) { c.WriteCharacters(ComBstr(u"*").get()); }},
        {"Done with 0", [](Callbacks& c) { c.Done(0); }},
        {"a read", [](Callbacks& c) { EXPECT_EQ(ReadCharacters(c), u""); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto callbacks = MakeComObject<Callbacks>();
        callbacks->Begin(u"Good\r\ndog.", {});
        EXPECT_EQ(ReadCharacters(*callbacks), u"Good\r\ndog.");
        EXPECT_EQ(WriteSentence(*callbacks, written, u"良い\r\n犬。"), S_OK);
        callbacks->Done(1);
        c.after(*callbacks);
        EXPECT_EQ(Take(*callbacks), atDone);
        // Late calls are dropped silently, without an error line.
        EXPECT_TRUE(ErrorLines().empty());
    }
}

// Done stays heard by every wait until the object begins the next sentence.
TEST_F(SentenceTranslationCallbacksTest, DoneStaysSignalledUntilTheNextSentenceBegins) {
    auto callbacks = MakeComObject<Callbacks>();
    callbacks->Begin(u"Good dog.", {});
    // A timeout of 0 polls the event, so the test never blocks.
    EXPECT_EQ(WaitForSingleObject(callbacks->DoneEvent(), 0), DWORD(WAIT_TIMEOUT));
    callbacks->Done(1);
    // Two waits are needed: an event that resets itself would satisfy the first and time out on
    // the second.
    for (int wait = 0; wait < 2; ++wait)
        EXPECT_EQ(WaitForSingleObject(callbacks->DoneEvent(), 0), DWORD(WAIT_OBJECT_0));
    // The same object is used again, and Begin alone must take the signal back.
    callbacks->Begin(u"Bad cat.", {});
    EXPECT_EQ(WaitForSingleObject(callbacks->DoneEvent(), 0), DWORD(WAIT_TIMEOUT));
}

// The worker hands its next sentence to the Done of the one the engine
// works on: Done starts it once, before Done is heard, unless it came too
// late or the worker took it back first. The sentence written before Done
// asks for what is armed ahead, which changes none of that.
TEST_F(SentenceTranslationCallbacksTest, DoneStartsWhatWasHandedToItOnce) {
    // Takes the place of the worker's next start. It runs inside Done, where it counts its calls
    // and looks whether the event is already set.
    struct Counting : DoneFollowUp::Start {
        Callbacks* callbacks = nullptr;
        int started = 0;
        bool doneHeardFirst = false;
        void operator()() noexcept override {
            ++started;
            // The |= keeps one early signal on record even if a later start finds the event unset.
            // The poll itself does not reset the event.
            doneHeardFirst |= WaitForSingleObject(callbacks->DoneEvent(), 0) == WAIT_OBJECT_0;
        }
    };
    enum Step { kArm, kDisarm, kSentence, kDone, kBeginNext };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<bool> answers; // of each Arm and Disarm, in turn
        int started;
    };
    // `answers` has entries for Arm and Disarm only, so {kArm, kDone, kDisarm} gives two. Disarm
    // answers true when Done has not taken a start, even if none was armed; false means it is too
    // late. Arm answers false once Done came, until Begin opens the next sentence.
    const Case cases[] = {
        {"handed, then Done", {kArm, kDone}, {true}, 1},
        {"Done twice", {kArm, kDone, kDone}, {true}, 1},
        {"Done came first", {kDone, kArm}, {false}, 0},
        {"taken back before Done", {kArm, kDisarm, kDone}, {true, true}, 0},
        {"taken back after Done took it", {kArm, kDone, kDisarm}, {true, false}, 1},
        {"taken back with none handed", {kDisarm, kDone, kArm}, {true, false}, 0},
        {"the next sentence hands anew", {kDone, kBeginNext, kArm, kDone}, {true}, 1},
        {"handed, the sentence written, then Done", {kArm, kSentence, kDone}, {true}, 1},
        {"taken back, then the sentence written",
         {kArm, kDisarm, kSentence, kDone},
         {true, true},
         0},
        {"the sentence written with none handed", {kSentence, kDone, kArm}, {false}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto callbacks = MakeComObject<Callbacks>();
        callbacks->Begin(u"Good dog.", {});
        // Arm is given this object's address together with kStartBytes, so it is kept alive until
        // the steps are over.
        auto next = MakeComObject<Callbacks>();
        // Done calls this through the pointer given to Arm, so it too must outlive the steps.
        Counting start;
        start.callbacks = callbacks.get();
        std::vector<bool> answers;
        for (Step step : c.steps) {
            if (step == kArm)
                answers.push_back(
                    callbacks->FollowUp().Arm(&start, next.get(), Callbacks::kStartBytes));
            else if (step == kDisarm)
                answers.push_back(callbacks->FollowUp().Disarm());
            else if (step == kSentence)
                EXPECT_EQ(WriteSentence(*callbacks, {}, u"良い犬。"), S_OK);
            else if (step == kDone)
                callbacks->Done(1);
            else
                callbacks->Begin(u"Bad cat.", {});
        }
        EXPECT_EQ(answers, c.answers);
        EXPECT_EQ(start.started, c.started);
        // Checked in every case; where nothing was started it holds trivially.
        EXPECT_FALSE(start.doneHeardFirst);
    }
}

} // namespace
