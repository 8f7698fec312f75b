/*
 * Delays each navigation with a thread timer and makes it only if the browser is still on the page
 * it was queued from. QueueNavigation stores an entry in a map under the timer's id and starts an
 * event watch that marks the entry when the browser navigates. navigateTimerProc takes the entry
 * out, checks the mark and the address, and then navigates. The list of sited browsers is
 * independent of this and has its own lock.
 */
#include "browser/commands/pagenavigation.h"

#include "browser/commands/browserevent.h"
#include "platform/com/combstr.h"
#include "platform/com/comobject.h"
#include "platform/com/comvariant.h"
#include "platform/ui/timers.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>
#include <vector>

namespace {

// In milliseconds, as SetTimer takes it.
constexpr UINT kNavigationDelay = 500;

struct Navigation {
    ComPtr<IWebBrowser2> browser;
    std::u16string url;
    // The address of the page the command was given on, and whether the
    // browser has been sent elsewhere since.
    std::u16string page;
    bool pageLeft = false;
    ComPtr<BrowserEventWatch> watch;
};

std::mutex navigationLock;
std::map<UINT_PTR, Navigation> waiting;

std::mutex sitedLock;
// The pointers are only compared, never called through, and hold no reference.
std::vector<IWebBrowser2*> sited;

// A failed read gives an empty address. QueueNavigation stores that as the page, and the timer
// then skips the comparison and relies on pageLeft alone.
std::u16string locationOf(IWebBrowser2& browser) {
    ComBstr location;
    return SUCCEEDED(browser.get_LocationURL(location.put())) ? location.str() : u"";
}

void pageLeft(UINT_PTR id) {
    std::lock_guard lock(navigationLock);
    if (auto found = waiting.find(id); found != waiting.end())
        found->second.pageLeft = true;
}

void navigateTimerProc(HWND window, UINT, UINT_PTR id, DWORD) {
    // A timer set with SetTimer repeats until it is killed.
    KillTimer(window, id);
    Navigation navigation;
    {
        std::lock_guard lock(navigationLock);
        auto found = waiting.find(id);
        if (found == waiting.end())
            return;
        // The entry is moved out under the lock and used after it is released: events during Stop
        // or Navigate2 may call pageLeft, which takes the same non-recursive mutex.
        navigation = std::move(found->second);
        waiting.erase(found);
    }
    if (navigation.watch)
        navigation.watch->Stop();
    // The user went on to another page (or tab) meanwhile: the translation
    // of the page he left is not forced on him.
    if (navigation.pageLeft ||
        (!navigation.page.empty() && locationOf(*navigation.browser) != navigation.page)) {
        std::fprintf(stderr, "page commands: the page of the command is gone; not shown\n");
        return;
    }
    ComVariant url(navigation.url);
    ComVariant empty;
    navigation.browser->Navigate2(&url, &empty, &empty, &empty, &empty);
}

} // namespace

void QueueNavigation(IWebBrowser2* browser, const std::u16string& url) {
    const std::u16string page = locationOf(*browser);
    std::lock_guard lock(navigationLock);
    // A waiting entry keeps its timer and watch, so the new address is used when the first
    // command's delay ends; the mark is cleared because the page is now the current one.
    for (auto& [id, navigation] : waiting) {
        if (navigation.browser.get() == browser) {
            navigation.url = url;
            navigation.page = page;
            navigation.pageLeft = false;
            return;
        }
    }
    const UINT_PTR id = SetTimer(nullptr, 0, kNavigationDelay, navigateTimerProc);
    if (!id)
        return;
    Navigation& navigation = waiting[id];
    navigation = {ComPtr<IWebBrowser2>(browser), url, page, false, nullptr};
    // The callback holds the id and not the entry, so an event that comes after the entry was
    // erased finds nothing and does no harm.
    navigation.watch = MakeComObject<BrowserEventWatch>(
        std::vector<DISPID>{DISPID_BEFORENAVIGATE2, DISPID_NAVIGATECOMPLETE2},
        [id](DISPID) { pageLeft(id); });
    // Without a watch the timer still compares the addresses.
    if (FAILED(navigation.watch->Start(browser)))
        navigation.watch = nullptr;
}

size_t NavigationsWaiting() {
    std::lock_guard lock(navigationLock);
    return waiting.size();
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
