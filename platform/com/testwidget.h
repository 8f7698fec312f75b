#pragma once
// An interface with every kind of parameter the interface tables carry,
// and an object that serves it; the tests of the tables, the apartments and
// the local and in-process servers call it.

#include "platform/com/comobject.h"
#include "platform/com/dispatchof.h"

class ITestWidget : public IDispatch {
public:
    DECLARE_INTERFACE_ID(ITestWidget, IDispatch, "{0B1D5E2A-9C3F-4A7B-8E21-6F4D3C2B1A09}");

    virtual HRESULT Add(LONG a, LONG b, LONG* sum) = 0;
    virtual HRESULT Echo(BSTR text, BSTR* echoed) = 0;
    // Describes its arguments as text.
    virtual HRESULT Describe(ULONG u, SHORT s, bool flag, float f, double d, VARIANT v,
                             BSTR* description) = 0;
    virtual HRESULT Sum(SAFEARRAY* numbers, LONG* total) = 0;
    // A vector of `count` BSTRs "0", "1", ...
    virtual HRESULT MakeTexts(LONG count, VARIANT* texts) = 0;
    // Calls other->Echo(text) and gives its answer.
    virtual HRESULT CallBack(ITestWidget* other, BSTR text, BSTR* answer) = 0;
    // [in, out]: doubles the text.
    virtual HRESULT Twice(BSTR* text) = 0;
    virtual HRESULT get_Name(BSTR* name) = 0;
    virtual HRESULT put_Name(BSTR name) = 0;
    // Fails with `code` and error information whose description is `text`.
    virtual HRESULT Fail(LONG code, BSTR text) = 0;
    // The thread the object runs the call on, as GetCurrentThreadId gives it.
    virtual HRESULT ThreadId(ULONG* id) = 0;
    // Gives a new widget named `name`.
    virtual HRESULT MakeWidget(BSTR name, ITestWidget** widget) = 0;
    // Keeps its thread busy for `milliseconds`, as a hung server does.
    virtual HRESULT Block(LONG milliseconds) = 0;
    // The next `count` calls from other apartments or processes that reach
    // the thread are answered `answer` (a SERVERCALL_ value) by its filter.
    virtual HRESULT RejectCalls(LONG count, LONG answer) = 0;
    // Fails with `code`, leaving in `value` what no call can carry back.
    virtual HRESULT FailLeavingValue(LONG code, VARIANT* value) = 0;
};

COM_INTERFACE_TABLE(ITestWidget, COM_METHOD(1, Add, 3), COM_METHOD(2, Echo, 2),
                    COM_METHOD(3, Describe, 7), COM_METHOD(4, Sum, 2), COM_METHOD(5, MakeTexts, 2),
                    COM_METHOD(6, CallBack, 3), COM_METHOD_INOUT(7, Twice, 1, InOutParameters(0)),
                    COM_PROPERTY_GET(8, Name, get_Name, 1), COM_PROPERTY_PUT(8, Name, put_Name, 1),
                    COM_METHOD(9, Fail, 2), COM_METHOD(10, ThreadId, 1),
                    COM_METHOD(11, MakeWidget, 2), COM_METHOD(12, Block, 1),
                    COM_METHOD(13, RejectCalls, 2), COM_METHOD(14, FailLeavingValue, 2));

class TestWidget : public ComObject<DispatchOf<ITestWidget>, ISupportErrorInfo> {
public:
    explicit TestWidget(std::u16string name = u"widget");

    HRESULT Add(LONG a, LONG b, LONG* sum) override;
    HRESULT Echo(BSTR text, BSTR* echoed) override;
    HRESULT Describe(ULONG u, SHORT s, bool flag, float f, double d, VARIANT v,
                     BSTR* description) override;
    HRESULT Sum(SAFEARRAY* numbers, LONG* total) override;
    HRESULT MakeTexts(LONG count, VARIANT* texts) override;
    HRESULT CallBack(ITestWidget* other, BSTR text, BSTR* answer) override;
    HRESULT Twice(BSTR* text) override;
    HRESULT get_Name(BSTR* name) override;
    HRESULT put_Name(BSTR name) override;
    HRESULT Fail(LONG code, BSTR text) override;
    HRESULT ThreadId(ULONG* id) override;
    HRESULT MakeWidget(BSTR name, ITestWidget** widget) override;
    HRESULT Block(LONG milliseconds) override;
    HRESULT RejectCalls(LONG count, LONG answer) override;
    HRESULT FailLeavingValue(LONG code, VARIANT* value) override;
    HRESULT InterfaceSupportsErrorInfo(REFIID riid) override;

private:
    std::u16string name_;
};
