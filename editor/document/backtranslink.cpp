/*
 * Keeps a single BackTransLink, made on the first Get, and passes its text and engine pair to the
 * quick translation applet over COM. The strings must be set before Send, which starts the applet,
 * hands both over and only then asks for its window.
 */
#include "editor/document/backtranslink.h"

#include "editor/document/appletstart.h"
#include "framework/localizedtext.h"
#include "platform/com/classobjects.h"
#include "platform/ui/hwnd.h"
#include "platform/ui/windowops.h"

#include <memory>

namespace {

std::unique_ptr<BackTransLink>& Instance() {
    static std::unique_ptr<BackTransLink> instance;
    return instance;
}

constexpr DWORD kSnapraContext = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER;

} // namespace

BackTransLink* BackTransLink::Get() {
    std::unique_ptr<BackTransLink>& instance = Instance();
    if (!instance)
        instance.reset(new BackTransLink);
    return instance.get();
}

void BackTransLink::Free() {
    // Pointers from an earlier Get dangle after this. Without an instance it does nothing.
    Instance().reset();
}

void BackTransLink::Send() {
    if (text_.empty() || enginePair_.empty())
        return;
    ComPtr<IDravoAppletInterface> applet =
        StartApplet(u"QnSnapra.Application", kSnapraContext,
                    ByUILanguage("the quick translation window", "クイック翻訳ウィンドウ"));
    SendAppletCommand(*applet, text_, enginePair_);
    LONG window = 0;
    if (SUCCEEDED(applet->GetHwnd(&window)) && window != 0)
        SetForegroundWindow(HwndFromLong(window));
}
