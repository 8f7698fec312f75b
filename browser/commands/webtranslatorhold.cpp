#include "browser/commands/webtranslatorhold.h"

#include "browser/commands/browserevent.h"
#include "browser/commands/pagenavigation.h"
#include "browser/commands/webtranslatorlink.h"

#include <utility>

namespace {

class WebTranslatorHold : public BrowserEventWatch {
public:
    explicit WebTranslatorHold(IWebBrowser2* browser)
        : BrowserEventWatch({DISPID_ONQUIT, DISPID_QUIT},
                            [this](DISPID) {
                                release();
                                Stop();
                            }),
          browser_(browser) {}
    ~WebTranslatorHold() override { release(); }

private:
    // Whoever lets go first (this hold, or a command object unsited from
    // the browser) takes the browser out of the list and releases it.
    void release() {
        if (IWebBrowser2* browser = std::exchange(browser_, nullptr);
            browser && RemoveSitedBrowser(browser))
            SetProxyRunning(false);
    }

    // Only a key: the browser holds this object, not the other way round.
    IWebBrowser2* browser_;
};

} // namespace

void HoldWebTranslatorFor(IWebBrowser2* browser) {
    if (!browser || !AddSitedBrowser(browser))
        return;
    if (FAILED(SetProxyRunning(true))) {
        RemoveSitedBrowser(browser);
        return;
    }
    ComPtr<WebTranslatorHold> hold = MakeComObject<WebTranslatorHold>(browser);
    // A browser that sends no events cannot tell when it goes: the
    // translator is released at once, as a command object would have it.
    if (FAILED(hold->Start(browser)))
        hold = nullptr;
}
