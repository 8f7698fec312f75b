/*
 * Serves a frame's document by making small objects that carry the same request object, tab and
 * frame: a selection, a window, or a list of child browsers. Text properties are requested again
 * at each call, so they follow the page as it changes. Nothing read from the page is stored here,
 * and service queries go to the top-level browser.
 */
#include "platform/browser/host/hostdocument.h"

#include "platform/browser/host/hostbrowser.h"
#include "platform/browser/host/hostframes.h"
#include "platform/browser/host/hostselection.h"
#include "platform/browser/host/unknownlist.h"
#include "platform/com/combstr.h"
#include "platform/com/hresultexception.h"

HostDocument::HostDocument(BrowserRequestsPtr requests, IServiceProvider* top, int tab, int frame)
    : requests_(std::move(requests)), top_(top), tab_(tab), frame_(frame) {}

HRESULT HostDocument::get_selection(IHTMLSelectionObject** selection) {
    if (!selection)
        return E_POINTER;
    *selection = MakeComObject<HostSelection>(requests_, tab_, frame_).detach();
    return S_OK;
}

HRESULT HostDocument::get_frames(IHTMLFramesCollection2** frames) {
    if (!frames)
        return E_POINTER;
    // The window object doubles as the frames collection. Holding it through the base interface
    // first lets detach hand out a pointer of the type the caller expects, along with its
    // reference.
    ComPtr<IHTMLFramesCollection2> window(
        MakeComObject<HostWindow>(requests_, top_.get(), tab_, frame_).get());
    *frames = window.detach();
    return S_OK;
}

HRESULT HostDocument::get_parentWindow(IHTMLWindow2** window) {
    if (!window)
        return E_POINTER;
    *window = MakeComObject<HostWindow>(requests_, top_.get(), tab_, frame_).detach();
    return S_OK;
}

// `field` picks which member of the fetched FrameDocument to return, so the three text getters
// share one null check and one error path. Each call makes its own request.
HRESULT HostDocument::documentText(BSTR* out, std::u16string FrameDocument::*field) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    return HResultOfCall(
        [&] { *out = ComBstr(requests_->frameDocument(tab_, frame_).*field).detach(); });
}

HRESULT HostDocument::get_readyState(BSTR* state) {
    return documentText(state, &FrameDocument::readyState);
}

HRESULT HostDocument::get_URL(BSTR* url) {
    return documentText(url, &FrameDocument::url);
}

HRESULT HostDocument::get_charset(BSTR* charset) {
    return documentText(charset, &FrameDocument::charset);
}

HRESULT HostDocument::EnumObjects(DWORD flags, IEnumUnknown** objects) {
    if (!objects)
        return E_POINTER;
    *objects = nullptr;
    return HResultOfCall([&] {
        std::vector<ComPtr<IUnknown>> browsers;
        // Without OLECONTF_EMBEDDINGS no request is made and the caller gets an empty list with
        // S_OK, not an error. If the request throws, `*objects` is still null.
        if (flags & OLECONTF_EMBEDDINGS)
            for (int child : requests_->frameChildren(tab_, frame_))
                browsers.push_back(
                    MakeComObject<HostBrowser>(requests_, top_.get(), tab_, child)->unknown());
        *objects = MakeComObject<UnknownList>(std::move(browsers)).detach();
    });
}

HRESULT HostDocument::QueryService(REFGUID service, REFIID iid, void** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    return top_ ? top_->QueryService(service, iid, object) : E_NOINTERFACE;
}
