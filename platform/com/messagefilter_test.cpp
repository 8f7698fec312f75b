// The message filter across processes and threads: a busy callee turns
// calls away and the caller's filter decides whether to try again; a caller
// gives up on a callee that does not answer.

#include "platform/com/activationtesting.h"
#include "platform/com/apartmentthread.h"
#include "platform/com/messagefilter.h"

#include <csignal>

namespace {

// The caller's filter: answers rejections with `retry` (none: no filter at
// all) and waits with `pending`, counting what it heard.
class CallerFilter : public ComObject<IMessageFilter> {
public:
    CallerFilter(DWORD retry, DWORD pending) : retry_(retry), pending_(pending) {}

    DWORD HandleInComingCall(DWORD, HTASK, DWORD, INTERFACEINFO*) override {
        return SERVERCALL_ISHANDLED;
    }
    DWORD RetryRejectedCall(HTASK, DWORD, DWORD rejectType) override {
        rejectTypes.push_back(rejectType);
        return retry_;
    }
    DWORD MessagePending(HTASK, DWORD, DWORD) override {
        ++pendingCalls;
        return pending_;
    }

    std::vector<DWORD> rejectTypes;
    int pendingCalls = 0;

private:
    DWORD retry_;
    DWORD pending_;
};

// Registers a filter on the calling thread for a test's length.
class FilterScope {
public:
    explicit FilterScope(IMessageFilter* filter) { CoRegisterMessageFilter(filter, nullptr); }
    ~FilterScope() { CoRegisterMessageFilter(nullptr, nullptr); }
};

constexpr DWORD noFilter = 0xFFFFFFFE;
constexpr DWORD giveUp = DWORD(-1);

struct Rejection {
    const char* name;
    // The callee's answer to the next `rejected` calls.
    LONG answer;
    LONG rejected;
    // The caller's answer to each rejection, or noFilter.
    DWORD retry;
    HRESULT result;
    size_t retriesAsked;
};

const Rejection rejections[] = {
    {"busy_callee_without_caller_filter", SERVERCALL_RETRYLATER, 1, noFilter, RPC_E_CALL_REJECTED,
     0},
    {"caller_gives_up", SERVERCALL_REJECTED, 1, giveUp, RPC_E_CALL_REJECTED, 1},
    {"caller_retries_at_once", SERVERCALL_RETRYLATER, 2, 0, S_OK, 2},
    {"caller_retries_after_a_while", SERVERCALL_RETRYLATER, 1, 150, S_OK, 1},
};

// Calls Add through `widget` after the callee was told to turn calls away.
void expectRejection(ITestWidget* widget, const Rejection& c) {
    ASSERT_EQ(widget->RejectCalls(c.rejected, c.answer), S_OK);
    ComPtr<CallerFilter> filter = MakeComObject<CallerFilter>(c.retry, PENDINGMSG_WAITDEFPROCESS);
    LONG sum = 0;
    HRESULT hr = S_OK;
    {
        FilterScope scope(c.retry == noFilter ? nullptr : filter.get());
        hr = widget->Add(2, 3, &sum);
    }
    EXPECT_EQ(hr, c.result) << std::hex << hr;
    if (SUCCEEDED(c.result)) {
        EXPECT_EQ(sum, 5);
    }
    ASSERT_EQ(filter->rejectTypes.size(), c.retriesAsked);
    for (DWORD type : filter->rejectTypes)
        EXPECT_EQ(type, DWORD(c.answer));
    // The callee lets calls in again.
    EXPECT_EQ(widget->RejectCalls(0, SERVERCALL_ISHANDLED), S_OK);
}

class ProcessRejection : public ActivationTest, public testing::WithParamInterface<Rejection> {};

TEST_P(ProcessRejection, TheCallersFilterDecides) {
    widget = createServerWidget();
    ASSERT_TRUE(widget);
    expectRejection(widget.get(), GetParam());
}

class ThreadRejection : public testing::TestWithParam<Rejection> {
protected:
    void SetUp() override { ASSERT_EQ(CoInitialize(nullptr), S_OK); }
    void TearDown() override { CoUninitialize(); }
};

TEST_P(ThreadRejection, TheCallersFilterDecides) {
    ApartmentThread callee;
    expectRejection(callee.widget(), GetParam());
}

auto rejectionName = [](const testing::TestParamInfo<Rejection>& info) {
    return std::string(info.param.name);
};
INSTANTIATE_TEST_SUITE_P(Cases, ProcessRejection, testing::ValuesIn(rejections), rejectionName);
INSTANTIATE_TEST_SUITE_P(Cases, ThreadRejection, testing::ValuesIn(rejections), rejectionName);

// A callee that does not answer: the caller's filter cancels the wait.
void expectCanceledWait(ITestWidget* widget, LONG blockMs) {
    ComPtr<CallerFilter> filter = MakeComObject<CallerFilter>(giveUp, PENDINGMSG_CANCELCALL);
    FilterScope scope(filter.get());
    DWORD started = GetTickCount();
    EXPECT_EQ(widget->Block(blockMs), RPC_E_CALL_CANCELED);
    EXPECT_EQ(filter->pendingCalls, 1);
    EXPECT_LT(TickDifference(GetTickCount(), started), DWORD(blockMs));
}

using HungServer = ActivationTest;

TEST_F(HungServer, TheCallerGivesUpWhenItsFilterCancels) {
    widget = createServerWidget();
    ASSERT_TRUE(widget);
    pid_t server = serverPid();
    ASSERT_GT(server, 0);
    expectCanceledWait(widget.get(), 60000);
    ::kill(server, SIGKILL);
}

TEST(HungThread, TheCallerGivesUpWhenItsFilterCancels) {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    {
        ApartmentThread callee;
        expectCanceledWait(callee.widget(), 1000);
    }
    CoUninitialize();
}

} // namespace
