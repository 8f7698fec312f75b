/*
 * Reads a frame's selection once, on first use, and answers both its type and its text from that
 * reading, so the two agree even if the user selects something else in between. A range keeps its
 * text and makes no request.
 */
#include "platform/browser/host/hostselection.h"

#include "platform/com/combstr.h"
#include "platform/com/hresultexception.h"

const FrameSelection& HostSelection::selection() {
    // If the request throws, nothing is stored and the next call tries again.
    if (!selection_)
        selection_ = requests_->frameSelection(tab_, frame_);
    return *selection_;
}

HRESULT HostSelection::get_type(BSTR* type) {
    if (!type)
        return E_POINTER;
    *type = nullptr;
    return HResultOfCall([&] { *type = ComBstr(selection().type).detach(); });
}

HRESULT HostSelection::createRange(IDispatch** range) {
    if (!range)
        return E_POINTER;
    *range = nullptr;
    return HResultOfCall([&] {
        ComPtr<IDispatch> made(MakeComObject<HostTextRange>(selection().text).get());
        *range = made.detach();
    });
}

HRESULT HostTextRange::get_text(BSTR* text) {
    if (!text)
        return E_POINTER;
    *text = ComBstr(text_).detach();
    return S_OK;
}
