/*
 * Tracks which object currently speaks for the program and funnels its failure reports through one
 * guard. The report methods only choose an alert; Report decides whether it is shown and absorbs
 * what it throws.
 */
#include "framework/applicationinfo.h"

#include "framework/alerts.h"
#include "framework/errorcodetext.h"
#include "framework/preffile.h"
#include "platform/ui/beep.h"

namespace {
ApplicationInfo* currentInfo = nullptr;
}

// Links the objects like a stack: after A and then B are made, B is current, and B's end makes A
// current again. This relies on destruction in reverse order.
ApplicationInfo::ApplicationInfo() : previous_(currentInfo) {
    currentInfo = this;
}

ApplicationInfo::~ApplicationInfo() {
    if (currentInfo == this)
        currentInfo = previous_;
}

ApplicationInfo* ApplicationInfo::Get() {
    return currentInfo;
}

std::unique_ptr<RegistryInterface> ApplicationInfo::CreatePrefFile() const {
    auto prefs = std::make_unique<PrefFile>();
    prefs->SetLocation("Varnel", GetRegistryAppName(), "Application Preferences");
    return prefs;
}

void ApplicationInfo::Report(const std::function<void()>& show) {
    if (reporting_)
        return;
    reporting_ = true;
    try {
        show();
    } catch (...) {
        MessageBeep(MB_ICONEXCLAMATION);
    }
    // Reached after a caught exception too, so one failed alert does not block later reports.
    reporting_ = false;
}

void ApplicationInfo::ReportOutOfMemory() {
    Report([] { ShowAlert(300); });
}

void ApplicationInfo::ReportException() {
    Report([] { ShowAlert(301); });
}

void ApplicationInfo::ReportErrorCode(uint16_t code) {
    Report([code] {
        ErrorCodeReport report = ErrorCodeMessage(code);
        if (report.kind == ErrorCodeReport::Message)
            ShowAlertW(304, report.text);
        else if (report.kind == ErrorCodeReport::General)
            ShowAlert(301);
    });
}

void ApplicationInfo::ReportHResult(HRESULT) {
    ReportException();
}
