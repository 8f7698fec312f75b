#include "quickwindow/quickwindowtesting.h"

#include "platform/com/apartment.h"
#include "platform/engine/standin/standintesting.h"
#include "platform/registry/registry.h"
#include "platform/testing/dialogdriver.h"
#include "quickwindow/snapraresources.h"

namespace {

ScopedStandInServer* server = nullptr;

} // namespace

void QuickWindowTest::SetUpTestSuite() {
    CoInitialize(nullptr);
    server = new ScopedStandInServer;
}

void QuickWindowTest::TearDownTestSuite() {
    delete server;
    server = nullptr;
    CoUninitialize();
}

void QuickWindowTest::SetUp() {
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Varnel\\Quorin\\QnSnapra");
    makeWindow(true);
}

void QuickWindowTest::TearDown() {
    // The window goes first, so that anything it stores while closing is deleted too.
    window.reset();
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Varnel\\Quorin\\QnSnapra");
}

void QuickWindowTest::makeWindow(bool owned) {
    // Without this the old window would still exist while the new one is constructed.
    window.reset();
    window = std::make_unique<MainWindow>(nullptr, owned);
    // Reads the member at each call, so a test moves the window's time by changing `clock`.
    window->SetClock([this] { return clock; });
    ASSERT_TRUE(window->CreateFrameWindow(nullptr));
    window->resize(600, 400);
}

void QuickWindowTest::type(const std::u16string& text) {
    source().setFocus();
    source().InsertTypedText(text);
}

bool QuickWindowTest::settle() {
    return RunEventsUntil(
        [this] {
            window->DoIdleTask();
            return !window->IsTranslating() && !window->IsTranslationPending();
        },
        20000);
}
