/*
 * Tests the error object, the per-thread slot and the wording of failure codes. The slot tests
 * share the main thread's slot, so each one sets or empties it before checking what it holds. The
 * worker thread in EachThreadHasItsOwn shows that setting and taking on one thread leaves
 * another's object alone.
 */
#include "platform/com/combstr.h"
#include "platform/com/comerrormessage.h"
#include "platform/com/errorinfo.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

constexpr GUID someInterface = MakeGuid("{CFF7B365-B5F9-449B-81DA-2C8978CB4367}");

// Calls whichever string getter is passed and returns its text; the ComBstr owns the returned BSTR
// and frees it.
std::u16string take(HRESULT (IErrorInfo::*get)(BSTR*), IErrorInfo* info) {
    ComBstr text;
    EXPECT_EQ((info->*get)(text.put()), S_OK);
    return text.str();
}

TEST(ErrorInfo, CarriesEveryField) {
    ComPtr<ICreateErrorInfo> created;
    ASSERT_EQ(CreateErrorInfo(created.put()), S_OK);
    created->SetGUID(someInterface);
    // The setters take a non-const pointer but only copy the text, so casting away const from a
    // literal does no harm here.
    created->SetSource(const_cast<LPOLESTR>(u"QnAssist.XlateHelper.1"));
    created->SetDescription(const_cast<LPOLESTR>(u"CoCreateInstance Error"));
    created->SetHelpFile(const_cast<LPOLESTR>(u"help.chm"));
    created->SetHelpContext(42);
    ComPtr<IErrorInfo> info = created.query<IErrorInfo>();
    ASSERT_TRUE(info);
    GUID guid;
    info->GetGUID(&guid);
    EXPECT_EQ(guid, someInterface);
    EXPECT_EQ(take(&IErrorInfo::GetSource, info.get()), u"QnAssist.XlateHelper.1");
    EXPECT_EQ(take(&IErrorInfo::GetDescription, info.get()), u"CoCreateInstance Error");
    EXPECT_EQ(take(&IErrorInfo::GetHelpFile, info.get()), u"help.chm");
    DWORD context = 0;
    info->GetHelpContext(&context);
    EXPECT_EQ(context, 42u);
}

TEST(ErrorInfo, GetTakesTheThreadsErrorObject) {
    ASSERT_EQ(SetThreadErrorInfo(GUID_NULL, u"source", u"first"), S_OK);
    // Replaces the first object rather than queueing behind it, so one GetErrorInfo leaves the
    // slot empty.
    ASSERT_EQ(SetThreadErrorInfo(GUID_NULL, u"source", u"second"), S_OK);
    ComPtr<IErrorInfo> info;
    ASSERT_EQ(GetErrorInfo(0, info.put()), S_OK);
    EXPECT_EQ(take(&IErrorInfo::GetDescription, info.get()), u"second");
    EXPECT_EQ(GetErrorInfo(0, info.put()), S_FALSE) << "taken once";
    // A failed take also overwrites the output with null, so the earlier object does not linger in
    // `info`.
    EXPECT_FALSE(info);

    SetThreadErrorInfo(GUID_NULL, u"source", u"dropped");
    SetErrorInfo(0, nullptr);
    EXPECT_EQ(GetErrorInfo(0, info.put()), S_FALSE);
}

TEST(ErrorInfo, EachThreadHasItsOwn) {
    SetThreadErrorInfo(GUID_NULL, u"main", u"set on the main thread");
    HRESULT seenByWorker = E_FAIL;
    std::u16string workerOwn;
    std::thread worker([&] {
        ComPtr<IErrorInfo> info;
        // The main thread's object is already set at this point, so S_FALSE proves that the worker
        // does not see it.
        seenByWorker = GetErrorInfo(0, info.put());
        SetThreadErrorInfo(GUID_NULL, u"worker", u"set on the worker");
        GetErrorInfo(0, info.put());
        workerOwn = take(&IErrorInfo::GetDescription, info.get());
        // Left set: released when the thread ends.
        SetThreadErrorInfo(GUID_NULL, u"worker", u"left behind");
    });
    // The join must come before the checks: the worker writes both captured variables without a
    // lock.
    worker.join();
    EXPECT_EQ(seenByWorker, S_FALSE);
    EXPECT_EQ(workerOwn, u"set on the worker");
    ComPtr<IErrorInfo> info;
    ASSERT_EQ(GetErrorInfo(0, info.put()), S_OK);
    EXPECT_EQ(take(&IErrorInfo::GetDescription, info.get()), u"set on the main thread");
}

TEST(ErrorInfo, SupportsErrorInfoForListedInterfacesOnly) {
    HRESULT (*answer)(REFIID) = SupportsErrorInfoFor<ISupportErrorInfo, IErrorInfo>;
    EXPECT_EQ(answer(IidOf<IErrorInfo>), S_OK);
    EXPECT_EQ(answer(IidOf<ISupportErrorInfo>), S_OK);
    // Only exact ids count: IUnknown is refused although both listed interfaces derive from it.
    EXPECT_EQ(answer(IID_IUnknown), S_FALSE);
    EXPECT_EQ(answer(someInterface), S_FALSE);
}

// Codes above 0x80040200 are worded by their distance from it: 0x8004FFFF - 0x80040200 = 0xFDFF =
// 65023. The base itself has no number and falls back to the unknown form, while 0x80040154, below
// it, has a system text.
TEST(ErrorInfo, FailureCodesAreWordedAsTheSystemWordsThem) {
    const std::pair<uint32_t, const char*> cases[] = {
        {0x80040154, "Class not registered"},     {0x80080005, "Server execution failed"},
        {0x80040201, "IDispatch error #1"},       {0x8004FFFF, "IDispatch error #65023"},
        {0x80040200, "Unknown error 0x80040200"}, {0x12345678, "Unknown error 0x12345678"},
    };
    for (const auto& [code, text] : cases)
        EXPECT_EQ(ComErrorMessage(HRESULT(code)), text) << std::hex << code;
}

} // namespace
