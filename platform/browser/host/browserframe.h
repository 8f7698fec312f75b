#pragma once
// One window of the user's browser as the add-ins see it: a top-level
// window holding the toolbar host, which holds the window the bands are
// sited in; the window's web browser object; and the bands the registry
// offers (the values of HKLM "Software\Microsoft\Internet Explorer\Toolbar",
// named by class id), created in process and sited when the window opens.

#include "platform/browser/host/barpanel.h"
#include "platform/browser/host/hostbrowser.h"
#include "platform/browser/host/windowhandles.h"
#include "platform/ui/popupmenus.h"

#include <memory>
#include <vector>

class BrowserFrame {
public:
    // Menus owned by the frame's windows are shown by `menus`.
    BrowserFrame(BrowserRequestsPtr requests, const FrameHandles& handles, int tab,
                 MenuPresenter menus);
    // Unsites the bands (the browser window stays open: a later host may
    // site them again), lets go of the browser's event sinks and ends the
    // frame's windows.
    ~BrowserFrame();
    BrowserFrame(const BrowserFrame&) = delete;
    BrowserFrame& operator=(const BrowserFrame&) = delete;

    // Creates and sites every band the registry offers that can be made.
    void LoadBands();
    // Explorer bars (bands with pages of their own) can be shown in the
    // window `window` of the browser.
    void EnableBars(BrowserRequestsPtr requests, qint64 window);
    BarPanels* Bars() { return bars_.get(); }
    // The user opened a bar's page in the side panel: the explorer bar of
    // its kind is shown (made when no band shows it yet, as the browser's
    // menu of bars would make it), and brings itself up to date. Page 210
    // is a vertical bar's, any other a horizontal one's.
    HRESULT ShowBarOfPage(int page);
    // The user looks at the bands (opens the toolbar menu): each is shown
    // again, so that it brings itself up to date.
    void ShowBands();
    // The browser window is closing: its browser tells the sinks it quits,
    // then each band is closed for good and unsited.
    void Close();

    HostBrowser& Browser() { return *browser_; }
    const FrameHandles& Handles() const { return handles_; }
    // The toolbars the bands made in the frame, in the order they were made.
    std::vector<HWND> Toolbars() const;

private:
    void unsiteBands(bool closing);
    HRESULT showBar(const CLSID& clsid);

    FrameHandles handles_;
    ComPtr<HostBrowser> browser_;
    std::vector<ComPtr<IUnknown>> bands_;
    std::unique_ptr<BarPanels> bars_;
    std::vector<std::pair<CLSID, ComPtr<IUnknown>>> explorerBars_;
};
