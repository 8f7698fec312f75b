#include "browser/commands/pagenavigation.h"

#include "platform/com/comobject.h"
#include "platform/com/comvariant.h"
#include "platform/ui/timers.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

namespace {

constexpr UINT kNavigationDelay = 500;

struct Navigation {
    ComPtr<IWebBrowser2> browser;
    std::u16string url;
};

std::mutex navigationLock;
std::map<UINT_PTR, Navigation> waiting;

std::mutex sitedLock;
std::vector<IWebBrowser2*> sited;

void navigateTimerProc(HWND window, UINT, UINT_PTR id, DWORD) {
    KillTimer(window, id);
    Navigation navigation;
    {
        std::lock_guard lock(navigationLock);
        auto found = waiting.find(id);
        if (found == waiting.end())
            return;
        navigation = std::move(found->second);
        waiting.erase(found);
    }
    ComVariant url(navigation.url);
    ComVariant empty;
    navigation.browser->Navigate2(&url, &empty, &empty, &empty, &empty);
}

} // namespace

void QueueNavigation(IWebBrowser2* browser, const std::u16string& url) {
    std::lock_guard lock(navigationLock);
    for (auto& [id, navigation] : waiting) {
        if (navigation.browser.get() == browser) {
            navigation.url = url;
            return;
        }
    }
    const UINT_PTR id = SetTimer(nullptr, 0, kNavigationDelay, navigateTimerProc);
    if (id)
        waiting[id] = {ComPtr<IWebBrowser2>(browser), url};
}

bool AddSitedBrowser(IWebBrowser2* browser) {
    std::lock_guard lock(sitedLock);
    if (std::find(sited.begin(), sited.end(), browser) != sited.end())
        return false;
    sited.push_back(browser);
    return true;
}

bool RemoveSitedBrowser(IWebBrowser2* browser) {
    std::lock_guard lock(sitedLock);
    auto found = std::find(sited.begin(), sited.end(), browser);
    if (found == sited.end())
        return false;
    sited.erase(found);
    return true;
}
