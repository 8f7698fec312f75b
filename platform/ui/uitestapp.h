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
    // Called inside the catch block, as the base is.
    std::function<LRESULT(UINT message)> onWndProcException;
    bool InitInstance() override {
        return onInitInstance ? onInitInstance() : UiApplication::InitInstance();
    }
    int ExitInstance() override {
        return onExitInstance ? onExitInstance() : UiApplication::ExitInstance();
    }
    bool OnIdle(LONG count) override {
        return onIdle ? onIdle(count) : UiApplication::OnIdle(count);
    }
    LRESULT ProcessWndProcException(UINT message) override {
        return onWndProcException ? onWndProcException(message)
                                  : UiApplication::ProcessWndProcException(message);
    }
};

TestUiApp& App();
