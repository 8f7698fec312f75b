/*
 * Lets windows register presenters and creates a hosted browser through the nearest one, searching
 * from the host window up through its parents.
 */
#include "platform/browser/webbrowser.h"

#include "platform/ui/procedurewindows.h"

#include <map>

namespace {

// Built at first use, so registering works even during static initialization.
std::map<HWND, HostedBrowserPresenter>& presenters() {
    static std::map<HWND, HostedBrowserPresenter> all;
    return all;
}

} // namespace

void SetHostedBrowserPresenter(HWND window, HostedBrowserPresenter presenter) {
    presenters()[window] = std::move(presenter);
}

void RemoveHostedBrowserPresenter(HWND window) {
    presenters().erase(window);
}

HRESULT CreateHostedBrowser(HWND host, const std::u16string& url, IDispatch* external,
                            IWebBrowser2** browser) {
    if (!browser)
        return E_POINTER;
    *browser = nullptr;
    // The host window itself is tried first. A null host or a chain without a presenter ends in
    // E_NOTIMPL.
    for (HWND window = host; window; window = GetParent(window))
        if (auto found = presenters().find(window); found != presenters().end())
            return found->second(host, url, external, browser);
    return E_NOTIMPL;
}
