#pragma once
// The pages of a window's bands, shown in the browser's side panel: each
// band's browser control is a BarPanel, whose document, window and
// elements are read from the page through the extension, and whose page
// calls the band (its window.external) through the host.

#include "platform/browser/host/browserrequests.h"
#include "platform/browser/htmldocument.h"
#include "platform/browser/nonamesdispatch.h"
#include "platform/browser/webbrowser.h"
#include "platform/com/comobject.h"

#include <map>
#include <set>

class BarPanel;

class BarPanels {
public:
    BarPanels(BrowserRequestsPtr requests, qint64 window)
        : requests_(std::move(requests)), window_(window) {}
    // Panels the bands still hold no longer reach back.
    ~BarPanels();
    BarPanels(const BarPanels&) = delete;
    BarPanels& operator=(const BarPanels&) = delete;

    // A band's control showing `url` ("res://<module>/<page number>") in
    // the band's window `host`.
    HRESULT Create(HWND host, const std::u16string& url, IDispatch* external,
                   IWebBrowser2** browser);
    // The page shown in the band's window; 0 for a window that shows none.
    int PageOfWindow(HWND host) const;
    void Opened(int page);
    // Asks the browser to show the page in its side panel.
    void Show(int page);
    void Closed(int page);
    // A call of the page on its band; the host's answer to it.
    QJsonObject Call(const QJsonObject& message);

    void Forget(BarPanel* panel);

private:
    BrowserRequestsPtr requests_;
    qint64 window_;
    std::map<int, BarPanel*> panels_;
    std::map<int, HWND> hosts_;
    // A page may open before its band is made, or stay open after it went.
    std::set<int> opened_;
};

class BarPanel : public ComObject<NoNamesDispatch<IWebBrowser2>> {
public:
    BarPanel(BarPanels* panels, BrowserRequestsPtr requests, qint64 window, int page,
             IDispatch* external);
    ~BarPanel() override;

    // Once both the band and its page are there, the page loads: it reads
    // the band's view, which starts the first translation.
    void SetOpened(bool opened);
    // Unlinked from its band's window list when the host ends first.
    void Unlink() { panels_ = nullptr; }
    // Calls the band's member as the page's script would.
    QJsonObject Call(const QString& member, const QString& kind, const QJsonArray& args);

    HRESULT get_HWND(LONG* window) override;
    HRESULT get_Document(IDispatch** document) override;
    HRESULT get_LocationURL(BSTR* url) override;
    HRESULT get_ReadyState(LONG* state) override;
    HRESULT Navigate2(VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT*) override {
        return E_NOTIMPL;
    }
    HRESULT QueryStatusWB(DWORD command, DWORD* flags) override;
    HRESULT ExecWB(DWORD command, DWORD options, VARIANT* in, VARIANT* out) override;

private:
    BarPanels* panels_;
    BrowserRequestsPtr requests_;
    qint64 window_;
    int page_;
    ComPtr<IDispatch> external_;
    bool opened_ = false;
};
