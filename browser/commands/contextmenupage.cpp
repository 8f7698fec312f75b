/*
 * Turns a context menu page number into a translation command and runs it on the window the menu
 * was opened over. RunContextMenuPage takes the ProgID from ContextMenuPageProgId, checks the
 * document's state and address, holds the web translator for the browser, then creates the command
 * and invokes it by name. Once the window is known, a failure that ends the run is both shown on
 * the page and returned. The numbers in ContextMenuEntries must match the cases in
 * ContextMenuPageProgId.
 */
#include "browser/commands/contextmenupage.h"

#include "browser/commands/pagealert.h"
#include "browser/commands/pagecommandclasses.h"
#include "browser/commands/webtranslatorhold.h"
#include "browser/commands/windowbrowser.h"
#include "platform/browser/htmldocument.h"
#include "platform/com/activation.h"
#include "platform/com/combstr.h"
#include "platform/com/comvariant.h"

#include <vector>

namespace {

constexpr const char16_t* kProductName = u"Varnel Translation";
constexpr const char16_t* kCannotTranslate = u"このページを翻訳することはできません。";
constexpr const char16_t* kCannotTranslateAtAll = u"***このページを翻訳することはできません。";

bool startsWithNoCase(const std::u16string& text, std::u16string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        const char16_t c = text[i] >= u'A' && text[i] <= u'Z' ? char16_t(text[i] + 32) : text[i];
        if (c != prefix[i])
            return false;
    }
    return true;
}

} // namespace

const char16_t* ContextMenuPageProgId(LONG page) {
    switch (page) {
    case 201:
        return kTranslatePageClass.progId;
    case 202:
        return kBothLanguagesPageClass.progId;
    case 203:
        return kHeadingsAndAnchorsPageClass.progId;
    default:
        return nullptr;
    }
}

// The list is built on the first call and kept, so the returned reference stays valid for later
// use.
const std::vector<ContextMenuEntry>& ContextMenuEntries() {
    static const std::vector<ContextMenuEntry> entries = {
        {std::u16string(kProductName) + u" ページ翻訳（訳文のみ）", 201},
        {std::u16string(kProductName) + u" ページ翻訳（上下対訳）", 202},
        {std::u16string(kProductName) + u" ページ翻訳（ヘッダ・リンクタグのみ）", 203},
    };
    return entries;
}

HRESULT RunContextMenuPage(LONG page, IDispatch* menuArguments) {
    const char16_t* progId = ContextMenuPageProgId(page);
    ComPtr<IHTMLWindow2> window;
    // With no window there is nowhere to show an alert, so these cases only return the error.
    if (!progId || !menuArguments ||
        FAILED(menuArguments->QueryInterface(IidOf<IHTMLWindow2>, window.putVoid())))
        return E_INVALIDARG;
    ComPtr<IHTMLDocument2> document;
    ComBstr state, address;
    ComPtr<IHTMLLocation> location;
    if (FAILED(window->get_document(document.put())) || !document ||
        FAILED(document->get_readyState(state.put())) ||
        FAILED(window->get_location(location.put())) || FAILED(location->get_href(address.put()))) {
        AlertOnPage(window.get(), kCannotTranslateAtAll);
        return E_FAIL;
    }
    // A page still loading is left alone.
    if (state.str() != u"complete")
        return S_OK;
    // Pages of other schemes (file: ones too) are not the web translator's.
    if (!startsWithNoCase(address.str(), u"http")) {
        AlertOnPage(window.get(), kCannotTranslate);
        return E_FAIL;
    }
    // The web translator runs for the browser from now on, as it does
    // for one the toolbar's commands are sited on.
    ComPtr<IWebBrowser2> browser;
    // When no browser is found only the hold is skipped; the command still runs.
    if (SUCCEEDED(BrowserOfWindow(window.get(), browser)))
        HoldWebTranslatorFor(browser.get());
    CLSID clsid{};
    ComPtr<IDispatch> command;
    LPOLESTR name = const_cast<LPOLESTR>(u"DoTranslateCommand");
    DISPID id = 0;
    ComVariant argument(static_cast<IDispatch*>(window.get()));
    DISPPARAMS params{&argument, nullptr, 1, 0};
    ComVariant result;
    // Each step runs only if the one before succeeded, so hr keeps the first failure and a null
    // command is never called. One alert at the end serves all the steps.
    HRESULT hr = CLSIDFromProgID(progId, &clsid);
    if (SUCCEEDED(hr))
        hr = CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IDispatch, command.putVoid());
    if (SUCCEEDED(hr))
        hr = command->GetIDsOfNames(GUID_NULL, &name, 1, 0, &id);
    if (SUCCEEDED(hr))
        hr = command->Invoke(id, GUID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr);
    if (FAILED(hr))
        AlertOnPage(window.get(), kCannotTranslateAtAll);
    return hr;
}
