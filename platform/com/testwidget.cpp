#include "platform/com/testwidget.h"

#include "platform/com/combstr.h"
#include "platform/com/comvariant.h"
#include "platform/com/safearray.h"
#include "platform/win/sync.h"

#include <string>

namespace {

std::u16string ascii(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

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
    *echoed = ComBstr(name_ + u":" + textOf(text)).detach();
    return S_OK;
}

HRESULT TestWidget::Describe(ULONG u, SHORT s, bool flag, float f, double d, VARIANT v,
                             BSTR* description) {
    ComVariant copy;
    VariantCopy(&copy, &v);
    copy.changeType(VT_BSTR);
    std::string numbers = std::to_string(u) + " " + std::to_string(s) + " " +
                          (flag ? "true" : "false") + " " + std::to_string(f) + " " +
                          std::to_string(d) + " ";
    *description = ComBstr(ascii(numbers) + std::u16string(copy.text())).detach();
    return S_OK;
}

HRESULT TestWidget::Sum(SAFEARRAY* numbers, LONG* total) {
    *total = 0;
    VARTYPE vt = VT_EMPTY;
    if (!numbers || FAILED(SafeArrayGetVartype(numbers, &vt)) || vt != VT_I4)
        return E_INVALIDARG;
    LONG* data = nullptr;
    SafeArrayAccessData(numbers, reinterpret_cast<void**>(&data));
    for (ULONG i = 0; i < SafeArrayElementCount(numbers); ++i)
        *total += data[i];
    SafeArrayUnaccessData(numbers);
    return S_OK;
}

HRESULT TestWidget::MakeTexts(LONG count, VARIANT* texts) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, ULONG(count));
    if (!array)
        return E_INVALIDARG;
    for (LONG i = 0; i < count; ++i) {
        ComBstr text(ascii(std::to_string(i)));
        SafeArrayPutElement(array, &i, text.get());
    }
    VariantInit(texts);
    texts->vt = VT_ARRAY | VT_BSTR;
    texts->parray = array;
    return S_OK;
}

HRESULT TestWidget::CallBack(ITestWidget* other, BSTR text, BSTR* answer) {
    if (!other)
        return E_POINTER;
    return other->Echo(text, answer);
}

HRESULT TestWidget::Twice(BSTR* text) {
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

HRESULT TestWidget::InterfaceSupportsErrorInfo(REFIID riid) {
    return SupportsErrorInfoFor<ITestWidget>(riid);
}
