/*
 * Tests the two sinks by logging to them as the engine would and running the event loop. The
 * filter and ordering tests replace Report with a recorder, so no dialog opens. The last two let
 * the real alert show and have a dialog driver answer it. As reports are queued, each test must
 * run events before it can see a result.
 */
#include "windowparts/errorloggingalerter.h"

#include "framework/alertdlgs.h"
#include "framework/apptesting.h"
#include "platform/testing/dialogdriver.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace {

// The default code serves the tests that look only at whether a report shows, not at its text.
HRESULT logError(ITranslationError& sink, LONG severity, LONG code = 9999) {
    VARIANT empty;
    VariantInit(&empty);
    return sink.LogError(severity, code, empty, empty, empty, empty, nullptr);
}

// Records its reports instead of showing them; each report keeps the
// thread in an event loop for a moment, as an alert would.
template <class Base> class Recording : public Base {
public:
    Recording() : Base(nullptr) {}
    void Report(const std::u16string& message) override {
        events.push_back("begin " + std::to_string(++shown));
        // This nested loop would let a second drain start in the middle of a report. The events
        // would then read "begin 1", "begin 2" instead of "begin 1", "end 1".
        RunEventsFor(30);
        events.push_back("end " + std::to_string(shown));
        messages.push_back(message);
    }
    std::vector<std::string> events;
    std::vector<std::u16string> messages;
    int shown = 0;
};

// A severity and whether each class is expected to show it.
struct SeverityCase {
    LONG severity;
    bool byTheWindows;
    bool byTheBase;
};

TEST(ErrorLoggingAlerterTest, SeveritiesFilteredByEachClass) {
    for (const SeverityCase& c : {SeverityCase{-1, true, false}, SeverityCase{0, true, false},
                                  SeverityCase{1, false, false}, SeverityCase{2, false, true},
                                  SeverityCase{3, true, true}, SeverityCase{4, true, true}}) {
        auto windows = MakeComObject<Recording<ErrorLoggingAlerter>>();
        auto base = MakeComObject<Recording<SimpleErrorLoggingAlerter>>();
        EXPECT_EQ(logError(*windows, c.severity), S_OK);
        EXPECT_EQ(logError(*base, c.severity), S_OK);
        // A filtered report gives no event to wait for, so the test runs the loop for a fixed time
        // and then counts.
        RunEventsFor(60);
        EXPECT_EQ(windows->shown, c.byTheWindows ? 1 : 0) << "severity " << c.severity;
        EXPECT_EQ(base->shown, c.byTheBase ? 1 : 0) << "severity " << c.severity;
    }
}

TEST(ErrorLoggingAlerterTest, TheEngineIsNotKeptWaitingAndReportsFollowOneAnother) {
    auto sink = MakeComObject<Recording<ErrorLoggingAlerter>>();
    EXPECT_EQ(logError(*sink, 3, 1), S_OK);
    EXPECT_EQ(logError(*sink, 0, 2), S_OK);
    // Holds because no events have been run since the two calls; a Report called directly from
    // LogError would already have left entries.
    EXPECT_TRUE(sink->events.empty()) << "LogError returned before any report showed";
    // Two reports leave two events each, so four means that both have ended.
    ASSERT_TRUE(RunEventsUntil([&] { return sink->events.size() == 4; }));
    EXPECT_EQ(sink->events, (std::vector<std::string>{"begin 1", "end 1", "begin 2", "end 2"}));
}

TEST(ErrorLoggingAlerterTest, AnUnknownCodeShowsTheFallBackTextInTheErrorAlert) {
    UILanguageScope english(kUILanguageEnglish);
    DialogDriver driver;
    // The answer is queued before the report, so the alert is closed as soon as it shows and the
    // drain can return.
    driver.Answer({IDOK});
    auto sink = MakeComObject<ErrorLoggingAlerter>(nullptr);
    logError(*sink, 3, 4242);
    ASSERT_TRUE(RunEventsUntil([&] { return driver.Seen().size() == 1; }));
    EXPECT_EQ(driver.Seen()[0].caption, "Twin Test Error");
    EXPECT_TRUE(
        driver.Seen()[0].texts.at(IDC_ALERT_TEXT).startsWith("Unknown error message (#4242"))
        << driver.Seen()[0].texts.at(IDC_ALERT_TEXT).toStdString();
}

TEST(ErrorLoggingAlerterTest, TheBaseShowsItsAlertWithoutOwnerOnceTheOwnerIsGone) {
    auto owner = std::make_unique<QWidget>();
    const HWND handle = HwndOf(owner.get());
    // The handle was taken while the widget lived. It now names no window, so Report must fall
    // back to a null owner.
    owner.reset();
    DialogDriver driver;
    driver.Answer({IDOK});
    auto sink = MakeComObject<SimpleErrorLoggingAlerter>(handle);
    logError(*sink, 3);
    ASSERT_TRUE(RunEventsUntil([&] { return driver.Seen().size() == 1; }));
}

} // namespace
