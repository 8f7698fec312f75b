#pragma once
// The selection of one frame of a tab. Its type and text are read from the
// page in one request, when first asked for; the text range made from it
// keeps that text.

#include "platform/browser/host/browserrequests.h"
#include "platform/browser/htmldocument.h"
#include "platform/browser/nonamesdispatch.h"
#include "platform/com/comobject.h"

#include <optional>

class HostSelection : public ComObject<NoNamesDispatch<IHTMLSelectionObject>> {
public:
    HostSelection(BrowserRequestsPtr requests, int tab, int frame)
        : requests_(std::move(requests)), tab_(tab), frame_(frame) {}

    HRESULT createRange(IDispatch** range) override;
    HRESULT get_type(BSTR* type) override;

private:
    const FrameSelection& selection();

    BrowserRequestsPtr requests_;
    int tab_;
    int frame_;
    std::optional<FrameSelection> selection_;
};

class HostTextRange : public ComObject<NoNamesDispatch<IHTMLTxtRange>> {
public:
    explicit HostTextRange(std::u16string text) : text_(std::move(text)) {}

    HRESULT get_text(BSTR* text) override;

private:
    std::u16string text_;
};
