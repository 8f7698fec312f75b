#pragma once
// The program of the web translator's options window, QnPageProxyOptions:
// one window at a time (a second start brings the first one forward), in
// the UI language of the shared preferences; it ends when the window
// closes.

#include "framework/appbase.h"
#include "framework/applicationinfo.h"

class ProxyOptionsInfo : public ApplicationInfo {
public:
    std::string GetAppName() const override { return "QnPageProxyOptions"; }
    std::string GetRegistryAppName() const override { return "Web Translator"; }
    std::string GetAlertTitle() const override { return {}; }
};

class ProxyOptionsApp : public AppBase {
public:
    ProxyOptionsApp(int& argc, char** argv);

    bool InitApplicationInstance() override;
    HWND FindRunningInstanceWindow() override;
};
