/*
 * Implements the test object whose methods each exercise one way of passing values: plain numbers,
 * BSTRs, arrays, VARIANTs, interfaces and errors. Results that own memory are allocated here and
 * handed to the caller, who frees them. The only state of a widget is its name, which prefixes
 * what Echo answers and which put_Name replaces. RejectCalls works through a RejectingFilter,
 * registered as the message filter, which then decides on incoming calls.
 */
#include "platform/com/testwidget.h"

#include "platform/com/combstr.h"
#include "platform/com/comvariant.h"
#include "platform/com/messagefilter.h"
#include "platform/com/safearray.h"
#include "platform/win/sync.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

namespace {

// Answers a number of incoming calls with a set answer, then lets calls in.
class RejectingFilter : public ComObject<IMessageFilter> {
public:
    RejectingFilter(LONG count, DWORD answer) : left_(count), answer_(answer) {}

    DWORD HandleInComingCall(DWORD, HTASK, DWORD, INTERFACEINFO*) override {
        // A count of 2 refuses two calls and accepts from the third on; a count of 0 or less
        // refuses none.
        if (left_ <= 0)
            return SERVERCALL_ISHANDLED;
        --left_;
        return answer_;
    }
    // The value -1 tells COM to give up a refused outgoing call instead of trying again.
    DWORD RetryRejectedCall(HTASK, DWORD, DWORD) override { return DWORD(-1); }
    DWORD MessagePending(HTASK, DWORD, DWORD) override { return PENDINGMSG_WAITDEFPROCESS; }

private:
    LONG left_;
    DWORD answer_;
};

// Widens byte by byte, which is right only for ASCII; the callers pass formatted numbers and true
// or false.
std::u16string ascii(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// Takes the length from the BSTR, so embedded null characters survive; a null BSTR becomes the
// visible text "(null)".
std::u16string textOf(BSTR text) {
    return text ? std::u16string(text, SysStringLen(text)) : u"(null)";
}

} // namespace

TestWidget::TestWidget(std::u16string name) : name_(std::move(name)) {}

HRESULT TestWidget::Add(LONG a, LONG b, LONG* sum) {
    if (!sum)
        return E_POINTER;
    *sum = a + b;
    return S_OK;
}

HRESULT TestWidget::Echo(BSTR text, BSTR* echoed) {
    if (!echoed)
        return E_POINTER;
    // Made in place: large texts are echoed without further copies.
    std::u16string_view given = text ? std::u16string_view(text, SysStringLen(text)) : u"(null)";
    // The extra character is the colon: name "widget" and text "hi" give a prefix of 7 and 9
    // characters in all, "widget:hi".
    size_t prefix = name_.size() + 1;
    *echoed = SysAllocStringLen(nullptr, UINT(prefix + given.size()));
    if (!*echoed)
        return E_OUTOFMEMORY;
    std::copy(name_.begin(), name_.end(), *echoed);
    (*echoed)[name_.size()] = u':';
    std::copy(given.begin(), given.end(), *echoed + prefix);
    return S_OK;
}

HRESULT TestWidget::Describe(ULONG u, SHORT s, bool flag, float f, double d, VARIANT v,
                             BSTR* description) {
    ComVariant copy;
    // The conversion to text works on a copy, so the caller's VARIANT keeps its type and content.
    VariantCopy(&copy, &v);
    copy.changeType(VT_BSTR);
    // to_string writes six decimals: 7, -2, true, 1.5 and 2.25 give "7 -2 true 1.500000 2.250000
    // ", and the text of v follows.
    std::string numbers = std::to_string(u) + " " + std::to_string(s) + " " +
                          (flag ? "true" : "false") + " " + std::to_string(f) + " " +
                          std::to_string(d) + " ";
    *description = ComBstr(ascii(numbers) + std::u16string(copy.text())).detach();
    return S_OK;
}

HRESULT TestWidget::Sum(SAFEARRAY* numbers, LONG* total) {
    *total = 0;
    VARTYPE vt = VT_EMPTY;
    // Only VT_I4 is accepted, because the data is read as LONGs below; on refusal the total is
    // already 0.
    if (!numbers || FAILED(SafeArrayGetVartype(numbers, &vt)) || vt != VT_I4)
        return E_INVALIDARG;
    LONG* data = nullptr;
    SafeArrayAccessData(numbers, reinterpret_cast<void**>(&data));
    for (ULONG i = 0; i < SafeArrayElementCount(numbers); ++i)
        *total += data[i];
    // Ends the access begun above, which keeps the array locked while its data is read.
    SafeArrayUnaccessData(numbers);
    return S_OK;
}

HRESULT TestWidget::MakeTexts(LONG count, VARIANT* texts) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, ULONG(count));
    if (!array)
        return E_INVALIDARG;
    for (LONG i = 0; i < count; ++i) {
        ComBstr text(ascii(std::to_string(i)));
        // The array stores its own copy of the string, so text can free its own at the end of each
        // turn.
        SafeArrayPutElement(array, &i, text.get());
    }
    VariantInit(texts);
    // From here the VARIANT owns the array, and clearing it frees the strings too.
    texts->vt = VT_ARRAY | VT_BSTR;
    texts->parray = array;
    return S_OK;
}

HRESULT TestWidget::CallBack(ITestWidget* other, BSTR text, BSTR* answer) {
    if (!other)
        return E_POINTER;
    // The answer is made by the other object, so it bears that object's name, and its result is
    // passed on unchanged.
    return other->Echo(text, answer);
}

HRESULT TestWidget::Twice(BSTR* text) {
    // The new text is complete before the old one is freed, as it is built from it: "ab" becomes
    // "abab", and null becomes "(null)(null)".
    std::u16string doubled = textOf(*text) + textOf(*text);
    SysFreeString(*text);
    *text = ComBstr(doubled).detach();
    return S_OK;
}

HRESULT TestWidget::get_Name(BSTR* name) {
    *name = ComBstr(name_).detach();
    return S_OK;
}

HRESULT TestWidget::put_Name(BSTR name) {
    name_ = textOf(name);
    return S_OK;
}

HRESULT TestWidget::Fail(LONG code, BSTR text) {
    // The error information is filed under ITestWidget, the interface that
    // InterfaceSupportsErrorInfo answers for.
    SetThreadErrorInfo(IidOf<ITestWidget>, u"TestWidget", textOf(text));
    return code;
}

HRESULT TestWidget::ThreadId(ULONG* id) {
    *id = GetCurrentThreadId();
    return S_OK;
}

HRESULT TestWidget::MakeWidget(BSTR name, ITestWidget** widget) {
    *widget = new TestWidget(textOf(name));
    (*widget)->AddRef();
    return S_OK;
}

HRESULT TestWidget::Block(LONG milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    return S_OK;
}

HRESULT TestWidget::RejectCalls(LONG count, LONG answer) {
    // The local reference ends with this statement, so the registration must hold the filter. The
    // previous filter is not asked for.
    return CoRegisterMessageFilter(MakeComObject<RejectingFilter>(count, DWORD(answer)).get(),
                                   nullptr);
}

HRESULT TestWidget::FailLeavingValue(LONG code, VARIANT* value) {
    // Static, so that the VT_BYREF pointer stays valid after the method returns.
    static LONG target = 0;
    VariantInit(value);
    value->vt = VT_BYREF | VT_I4;
    value->plVal = &target;
    return code;
}

HRESULT TestWidget::InterfaceSupportsErrorInfo(REFIID riid) {
    return SupportsErrorInfoFor<ITestWidget>(riid);
}
