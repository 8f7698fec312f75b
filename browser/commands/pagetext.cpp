/*
 * Reads the HTML of a loaded document and replaces its frames' sources with the addresses of
 * stored copies. CollectPage takes the top document's text and hands it to processFrames, which
 * looks up the live document of each frame element with findFrame and passes it to cacheFrame.
 * cacheFrame does the same for the frame's own frames before it stores the frame, so the work runs
 * from the innermost frame outwards. The parent's HTML is edited in place throughout. A document
 * that is still loading ends the whole collection with an exception.
 */
#include "browser/commands/pagetext.h"

#include "browser/commands/frametags.h"
#include "browser/commands/webtranslatorlink.h"
#include "platform/browser/olecontainer.h"
#include "platform/com/combstr.h"
#include "platform/com/comvariant.h"

#include <functional>

namespace {

// The document reference keeps the frame's page alive while it is read; href is its full address
// as the window reports it.
struct FoundFrame {
    ComPtr<IHTMLDocument2> document;
    std::u16string href;
};

// What stays the same at every frame depth. The munger and the pair are references to
// CollectPage's arguments, so this must not outlive that call.
struct FrameArguments {
    PageCacheIDMunger& munger;
    int port;
    const std::u16string& pair;
    int cookie;
};

// Null stands for any failure, so callers need one check; a tag that does not occur may instead
// give a collection of length 0.
ComPtr<IHTMLElementCollection> elementsByTag(IHTMLDocument2& document, const char16_t* tag) {
    ComPtr<IHTMLElementCollection> all;
    ComPtr<IDispatch> found;
    if (FAILED(document.get_all(all.put())) || !all ||
        FAILED(all->tags(ComVariant(std::u16string_view(tag)), found.put())) || !found)
        return nullptr;
    return found.query<IHTMLElementCollection>();
}

// The embedded browser of the document's frame that `matches` accepts,
// given the frame window's name and its address.
HRESULT findFrame(IHTMLDocument2& document, bool byName,
                  const std::function<bool(const std::u16string&)>& matches, FoundFrame& found) {
    ComPtr<IOleContainer> container;
    ComPtr<IEnumUnknown> objects;
    if (HRESULT hr = document.QueryInterface(IidOf<IOleContainer>, container.putVoid()); FAILED(hr))
        return hr;
    // A frame's browser is an embedded object of the document, and enumerating these leads from
    // the frame element to the page it now shows.
    if (HRESULT hr = container->EnumObjects(OLECONTF_EMBEDDINGS, objects.put()); FAILED(hr))
        return hr;
    for (;;) {
        ComPtr<IUnknown> object;
        ULONG fetched = 0;
        if (objects->Next(1, object.put(), &fetched) != S_OK || fetched != 1)
            break;
        ComPtr<IWebBrowser2> browser = object.query<IWebBrowser2>();
        ComPtr<IHTMLDocument2> frameDocument = GetBrowserDocument(browser.get());
        ComPtr<IHTMLWindow2> window;
        // Embedded objects that are not browsers end up here too: their query gives null, which
        // GetBrowserDocument answers with null.
        if (!frameDocument || FAILED(frameDocument->get_parentWindow(window.put())) || !window)
            continue;
        ComBstr name;
        if (byName) {
            if (HRESULT hr = window->get_name(name.put()); FAILED(hr))
                return hr;
        }
        ComPtr<IHTMLLocation> location;
        ComBstr href;
        // By name, unnamed windows are passed over before their address is read; by address, the
        // test has to wait until href is known.
        if (byName && (name.str().empty() || !matches(name.str())))
            continue;
        if (HRESULT hr = window->get_location(location.put()); FAILED(hr))
            return hr;
        if (HRESULT hr = location->get_href(href.put()); FAILED(hr))
            return hr;
        if (!byName && !matches(href.str()))
            continue;
        found = {frameDocument, href.str()};
        return S_OK;
    }
    // The result when no frame matched. The callers only test for success and then leave that
    // frame's source as it is.
    return E_ACCESSDENIED;
}

bool endsWithNoCase(const std::u16string& text, const std::u16string& end) {
    if (end.size() > text.size())
        return false;
    for (size_t k = 0; k < end.size(); ++k) {
        char16_t a = text[text.size() - end.size() + k], b = end[k];
        if (a >= u'A' && a <= u'Z')
            a = char16_t(a - u'A' + u'a');
        if (b >= u'A' && b <= u'Z')
            b = char16_t(b - u'A' + u'a');
        if (a != b)
            return false;
    }
    return true;
}

// Declared ahead because cacheFrame and processFrames call each other.
void processFrames(IHTMLDocument2& document, std::u16string& html, const std::u16string& url,
                   const FrameArguments& arguments);

void cacheFrame(const FoundFrame& frame, const std::u16string& name, std::u16string& parentHTML,
                const std::u16string& parentURL, const FrameArguments& arguments) {
    ComBstr charset;
    frame.document->get_charset(charset.put());
    std::u16string frameHTML = GetDocumentHTML(*frame.document);
    // Must come before StorePage, so that the stored copy already points at the stored copies of
    // its inner frames.
    processFrames(*frame.document, frameHTML, frame.href, arguments);
    const std::u16string stored = StorePage(frameHTML, charset.str(), frame.href);
    // The stored name goes through the same munger, port and engine pair as the page, so a frame
    // is served in the form chosen for its parent.
    const std::u16string src =
        arguments.munger.MungePageCacheID(stored, arguments.port, arguments.pair, arguments.cookie);
    ReplaceFrameSrc(parentHTML, parentURL, name, frame.href, src);
}

void processFrames(IHTMLDocument2& document, std::u16string& html, const std::u16string& url,
                   const FrameArguments& arguments) {
    // Both tags go through the same steps, since either element gives IHTMLFrameBase for its name
    // and source.
    for (const char16_t* tag : {u"FRAME", u"IFRAME"}) {
        ComPtr<IHTMLElementCollection> frames = elementsByTag(document, tag);
        LONG count = 0;
        if (!frames || FAILED(frames->get_length(&count)))
            return;
        for (LONG index = 0; index < count; ++index) {
            ComPtr<IDispatch> item;
            if (FAILED(frames->item(ComVariant(index), ComVariant(LONG(0)), item.put())) || !item)
                continue;
            ComPtr<IHTMLFrameBase> element = item.query<IHTMLFrameBase>();
            if (!element)
                continue;
            ComBstr name;
            if (FAILED(element->get_name(name.put())))
                return;
            FoundFrame found;
            if (!name.str().empty()) {
                const std::u16string wanted = name.str();
                if (SUCCEEDED(findFrame(
                        document, true, [&](const std::u16string& n) { return n == wanted; },
                        found)))
                    cacheFrame(found, wanted, html, url, arguments);
                // A named frame is looked up by name only; when that fails, its address is not
                // tried.
                continue;
            }
            ComBstr src;
            if (FAILED(element->get_src(src.put())))
                return;
            const std::u16string wanted = src.str();
            if (!wanted.empty() &&
                SUCCEEDED(findFrame(
                    document, false,
                    [&](const std::u16string& href) { return endsWithNoCase(href, wanted); },
                    found)))
                cacheFrame(found, u"", html, url, arguments);
        }
    }
}

} // namespace

ComPtr<IHTMLDocument2> GetBrowserDocument(IWebBrowser2* browser) {
    ComPtr<IDispatch> document;
    if (!browser || FAILED(browser->get_Document(document.put())) || !document)
        return nullptr;
    return document.query<IHTMLDocument2>();
}

// The text starts at the HTML element, so a document type declaration before it is not included.
std::u16string GetDocumentHTML(IHTMLDocument2& document) {
    ComPtr<IHTMLElementCollection> roots = elementsByTag(document, u"HTML");
    LONG count = 0;
    if (!roots || FAILED(roots->get_length(&count)) || count == 0)
        return {};
    ComPtr<IDispatch> item;
    if (FAILED(roots->item(ComVariant(LONG(0)), ComVariant(LONG(0)), item.put())) || !item)
        return {};
    ComPtr<IHTMLElement> root = item.query<IHTMLElement>();
    ComBstr state;
    if (!root || FAILED(document.get_readyState(state.put())))
        return {};
    // Any state but "complete" throws, "interactive" included, because the text could still
    // change. An unreadable state gives empty text instead.
    if (state.str() != u"complete")
        throw HTMLDocumentNotReadyException();
    ComBstr html;
    if (FAILED(root->get_outerHTML(html.put())))
        return {};
    return html.str();
}

CollectedPage CollectPage(IHTMLDocument2& document, PageCacheIDMunger& munger, int port,
                          const std::u16string& pair, int cookie) {
    CollectedPage page;
    ComBstr url, charset;
    // An address or charset that cannot be read is left empty and does not stop the collection.
    if (SUCCEEDED(document.get_URL(url.put())))
        page.url = url.str();
    if (SUCCEEDED(document.get_charset(charset.put())))
        page.charset = charset.str();
    page.html = GetDocumentHTML(document);
    // Edits page.html in place and needs page.url to be set already, as the parent address for the
    // frames' sources.
    processFrames(document, page.html, page.url, FrameArguments{munger, port, pair, cookie});
    return page;
}
