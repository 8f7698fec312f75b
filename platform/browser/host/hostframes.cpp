/*
 * Lets an add-in walk a tab's frames: a window looks up its child frames by position, makes a
 * window for the chosen one, and leads from there to its document or location. The list of
 * children is requested anew for each count or lookup, so a position can stop being valid between
 * get_length and item.
 */
#include "platform/browser/host/hostframes.h"

#include "platform/browser/host/hostdocument.h"
#include "platform/com/combstr.h"
#include "platform/com/comvariant.h"
#include "platform/com/hresultexception.h"

HostWindow::HostWindow(BrowserRequestsPtr requests, IServiceProvider* top, int tab, int frame)
    : requests_(std::move(requests)), top_(top), tab_(tab), frame_(frame) {}

HRESULT HostWindow::item(VARIANT* index, VARIANT* window) {
    if (!index || !window)
        return E_POINTER;
    // Sets the result to VT_EMPTY before anything can fail. Earlier contents are overwritten, not
    // released, so the caller must pass a variant that owns nothing.
    VariantInit(window);
    ComVariant number;
    if (FAILED(VariantChangeType(&number, index, 0, VT_I4)))
        return E_INVALIDARG;
    return HResultOfCall([&] {
        std::vector<int> children = requests_->frameChildren(tab_, frame_);
        // With two children, positions 0 and 1 are valid and 2 throws. This differs from
        // HostElements::item, which returns S_OK and null.
        if (number.lVal < 0 || size_t(number.lVal) >= children.size())
            throw HResultException(E_INVALIDARG);
        ComPtr<IDispatch> child(
            MakeComObject<HostWindow>(requests_, top_.get(), tab_, children[size_t(number.lVal)])
                .get());
        window->vt = VT_DISPATCH;
        // detach moves the reference into the variant, and the caller releases it with
        // VariantClear.
        window->pdispVal = child.detach();
    });
}

HRESULT HostWindow::get_length(LONG* length) {
    if (!length)
        return E_POINTER;
    *length = 0;
    return HResultOfCall([&] { *length = LONG(requests_->frameChildren(tab_, frame_).size()); });
}

HRESULT HostWindow::get_document(IHTMLDocument2** document) {
    if (!document)
        return E_POINTER;
    *document = MakeComObject<HostDocument>(requests_, top_.get(), tab_, frame_).detach();
    return S_OK;
}

HRESULT HostWindow::get_name(BSTR* name) {
    if (!name)
        return E_POINTER;
    *name = nullptr;
    return HResultOfCall(
        [&] { *name = ComBstr(requests_->frameDocument(tab_, frame_).name).detach(); });
}

HRESULT HostWindow::get_location(IHTMLLocation** location) {
    if (!location)
        return E_POINTER;
    *location = MakeComObject<HostLocation>(requests_, tab_, frame_).detach();
    return S_OK;
}

HRESULT HostWindow::alert(BSTR message) {
    // A null BSTR is a valid empty string: SysStringLen gives 0 for it. Passing the length also
    // keeps text after an embedded null character.
    const std::u16string text(message ? message : u"", SysStringLen(message));
    return HResultOfCall([&] { requests_->frameAlert(tab_, frame_, text); });
}

HRESULT HostLocation::get_href(BSTR* href) {
    if (!href)
        return E_POINTER;
    *href = nullptr;
    return HResultOfCall(
        [&] { *href = ComBstr(requests_->frameDocument(tab_, frame_).url).detach(); });
}
