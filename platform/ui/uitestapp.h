#pragma once
// The application object of the platform/ui tests, made once for the test
// program; tests may replace its idle processing.

#include "platform/ui/uiapplication.h"

#include <functional>

class TestUiApp : public UiApplication {
public:
    using UiApplication::UiApplication;
    std::function<bool(LONG count)> onIdle;
    std::function<bool()> onInitInstance;
    std::function<int()> onExitInstance;
    bool InitInstance() override {
        return onInitInstance ? onInitInstance() : UiApplication::InitInstance();
    }
    int ExitInstance() override {
        return onExitInstance ? onExitInstance() : UiApplication::ExitInstance();
    }
    bool OnIdle(LONG count) override {
        return onIdle ? onIdle(count) : UiApplication::OnIdle(count);
    }
};

TestUiApp& App();
