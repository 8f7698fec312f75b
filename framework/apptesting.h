#pragma once
// The application object and application information of the framework's
// tests, made once per test program, with hooks the tests set.

#include "framework/appbase.h"
#include "framework/applicationinfo.h"
#include "framework/uilanguage.h"

#include <functional>
#include <string>

class TestInfo : public ApplicationInfo {
public:
    std::string appName = "Twin Test";
    std::string registryAppName = "QnTwinTest";
    std::string alertTitle;

    std::string GetAppName() const override { return appName; }
    std::string GetRegistryAppName() const override { return registryAppName; }
    std::string GetAlertTitle() const override { return alertTitle; }
};

class TestApp : public AppBase {
public:
    using AppBase::AppBase;
    std::function<bool()> onInitApplicationInstance;
    std::function<HWND()> onFindRunningInstanceWindow;

    bool InitApplicationInstance() override {
        return onInitApplicationInstance ? onInitApplicationInstance() : true;
    }
    HWND FindRunningInstanceWindow() override {
        return onFindRunningInstanceWindow ? onFindRunningInstanceWindow()
                                           : AppBase::FindRunningInstanceWindow();
    }
};

TestApp& App();
TestInfo& Info();

// Sets the UI language for one test and puts the old one back.
class UILanguageScope {
public:
    explicit UILanguageScope(LONG language);
    ~UILanguageScope();

private:
    LONG saved_;
};
