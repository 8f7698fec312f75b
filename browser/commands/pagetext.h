#pragma once
// The page a browser shows, as the web translator is to translate it: the
// HTML of its document, its charset and address, with each frame stored in
// the page cache as a page of its own and the frame's source in the
// parent's HTML pointing at that stored page.

#include "browser/commands/pagecacheidmunger.h"
#include "platform/browser/htmldocument.h"
#include "platform/browser/webbrowser.h"
#include "platform/com/comptr.h"

// A document (the page's or a frame's) is still loading: the command waits
// for the page to complete.
class HTMLDocumentNotReadyException {};

ComPtr<IHTMLDocument2> GetBrowserDocument(IWebBrowser2* browser);
// The outer HTML of the document's HTML element; empty when it cannot be
// read. Throws HTMLDocumentNotReadyException.
std::u16string GetDocumentHTML(IHTMLDocument2& document);

struct CollectedPage {
    std::u16string html;
    std::u16string charset;
    std::u16string url;
};

// Throws HTMLDocumentNotReadyException.
CollectedPage CollectPage(IHTMLDocument2& document, PageCacheIDMunger& munger, int port,
                          const std::u16string& pair, int cookie);
