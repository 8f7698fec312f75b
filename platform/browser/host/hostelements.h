#pragma once
// The elements of one frame's document: its collection of all elements,
// which hands out the elements of one tag, read from the page in one
// request; and one such element, whose markup is read when asked.

#include "platform/browser/host/browserrequests.h"
#include "platform/browser/htmldocument.h"
#include "platform/browser/nonamesdispatch.h"
#include "platform/com/comobject.h"

class HostElements : public ComObject<NoNamesDispatch<IHTMLElementCollection>> {
public:
    // All elements of the frame's document: only `tags` is offered.
    HostElements(BrowserRequestsPtr requests, int tab, int frame)
        : requests_(std::move(requests)), tab_(tab), frame_(frame) {}
    // Elements of the tag `asked`, read already.
    HostElements(BrowserRequestsPtr requests, int tab, int frame, std::u16string asked,
                 std::vector<FrameElement> elements)
        : requests_(std::move(requests)), tab_(tab), frame_(frame), asked_(std::move(asked)),
          elements_(std::move(elements)), read_(true) {}

    HRESULT get_length(LONG* length) override;
    HRESULT item(VARIANT name, VARIANT index, IDispatch** element) override;
    HRESULT tags(VARIANT tagName, IDispatch** elements) override;

private:
    BrowserRequestsPtr requests_;
    int tab_ = 0;
    int frame_ = 0;
    std::u16string asked_;
    std::vector<FrameElement> elements_;
    bool read_ = false;
};

class HostElement
    : public ComObject<NoNamesDispatch<IHTMLElement>, NoNamesDispatch<IHTMLFrameBase>> {
public:
    HostElement(BrowserRequestsPtr requests, int tab, int frame, std::u16string asked,
                FrameElement element)
        : requests_(std::move(requests)), tab_(tab), frame_(frame), asked_(std::move(asked)),
          element_(std::move(element)) {}

    HRESULT get_tagName(BSTR* tag) override;
    HRESULT get_outerHTML(BSTR* html) override;
    HRESULT get_src(BSTR* src) override;
    HRESULT get_name(BSTR* name) override;

private:
    BrowserRequestsPtr requests_;
    int tab_;
    int frame_;
    std::u16string asked_;
    FrameElement element_;
};
