/*
 * Gives access to a frame's elements in two stages. An unread collection answers `tags` by
 * requesting the elements of that tag, and the resulting collection then serves length, items and
 * further filtering from memory. Tag, source and name come from the stored element, while markup
 * costs a request at each call.
 */
#include "platform/browser/host/hostelements.h"

#include "platform/com/combstr.h"
#include "platform/com/comvariant.h"
#include "platform/com/hresultexception.h"

namespace {

HRESULT copyText(const std::u16string& text, BSTR* out) {
    if (!out)
        return E_POINTER;
    *out = ComBstr(text).detach();
    return S_OK;
}

} // namespace

HRESULT HostElements::get_length(LONG* length) {
    if (!length)
        return E_POINTER;
    *length = 0;
    // An unread collection has no list to count, so it refuses instead of reporting a misleading
    // 0.
    if (!read_)
        return E_NOTIMPL;
    *length = LONG(elements_.size());
    return S_OK;
}

HRESULT HostElements::item(VARIANT name, VARIANT, IDispatch** element) {
    if (!element)
        return E_POINTER;
    *element = nullptr;
    if (!read_)
        return E_NOTIMPL;
    ComVariant number;
    // The index may come in any form that converts to an integer, such as the string "2". An
    // element name does not convert and gives E_INVALIDARG.
    if (FAILED(VariantChangeType(&number, &name, 0, VT_I4)))
        return E_INVALIDARG;
    // Out of range is not an error here: with three elements, index 3 returns S_OK and a null
    // element, so callers must check the pointer.
    if (number.lVal < 0 || size_t(number.lVal) >= elements_.size())
        return S_OK;
    ComPtr<IHTMLElement> made(
        MakeComObject<HostElement>(requests_, tab_, frame_, asked_, elements_[size_t(number.lVal)])
            .get());
    *element = made.detach();
    return S_OK;
}

HRESULT HostElements::tags(VARIANT tagName, IDispatch** elements) {
    if (!elements)
        return E_POINTER;
    *elements = nullptr;
    if (tagName.vt != VT_BSTR || !tagName.bstrVal)
        return E_INVALIDARG;
    return HResultOfCall([&] {
        const std::u16string wanted(tagName.bstrVal, SysStringLen(tagName.bstrVal));
        std::vector<FrameElement> found;
        std::u16string asked = wanted;
        if (read_) {
            // The new collection keeps the tag of the original request, not `wanted`.
            // get_outerHTML sends that tag together with the element's index, and the two have to
            // come from the same request to name the same element.
            asked = asked_;
            // Tag names match without regard to case, so "IMG" finds "img".
            for (const FrameElement& element : elements_)
                if (QString::fromStdU16String(element.tagName)
                        .compare(QString::fromStdU16String(wanted), Qt::CaseInsensitive) == 0)
                    found.push_back(element);
        } else {
            found = requests_->frameElements(tab_, frame_, wanted);
        }
        ComPtr<IHTMLElementCollection> made(
            MakeComObject<HostElements>(requests_, tab_, frame_, std::move(asked), std::move(found))
                .get());
        *elements = made.detach();
    });
}

HRESULT HostElement::get_tagName(BSTR* tag) {
    return copyText(element_.tagName, tag);
}

HRESULT HostElement::get_outerHTML(BSTR* html) {
    if (!html)
        return E_POINTER;
    *html = nullptr;
    return HResultOfCall([&] {
        *html = ComBstr(requests_->elementMarkup(tab_, frame_, asked_, element_.index)).detach();
    });
}

HRESULT HostElement::get_src(BSTR* src) {
    return copyText(element_.src, src);
}

HRESULT HostElement::get_name(BSTR* name) {
    return copyText(element_.name, name);
}
