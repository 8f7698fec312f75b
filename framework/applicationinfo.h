#pragma once
// The one object per program that names the program to the framework and
// turns failures into alerts. A report that arrives while another report's
// alert is showing is dropped.

#include "platform/win/wintypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class RegistryInterface;

class ApplicationInfo {
public:
    // The newest one made is the program's, until it goes and the one
    // before it is the program's again.
    ApplicationInfo();
    virtual ~ApplicationInfo();
    ApplicationInfo(const ApplicationInfo&) = delete;
    ApplicationInfo& operator=(const ApplicationInfo&) = delete;

    // Null while the program has none.
    static ApplicationInfo* Get();

    // The program's display name.
    virtual std::string GetAppName() const = 0;
    // The program's key under "Software\Varnel\Quorin".
    virtual std::string GetRegistryAppName() const = 0;
    // Alert 300.
    virtual void ReportOutOfMemory();
    // Alert 301.
    virtual void ReportException();
    // The error alert with the code's text, nothing, or alert 301.
    virtual void ReportErrorCode(uint16_t code);
    // Alert 301: a failure code says nothing the user can act on.
    virtual void ReportHResult(HRESULT hr);
    // The text put into the "%s" of alert captions; empty: GetAppName.
    virtual std::string GetAlertTitle() const = 0;
    // The program's own preference file, where alerts keep their remembered
    // answers. The base: section "Application Preferences" of the program's key.
    virtual std::unique_ptr<RegistryInterface> CreatePrefFile() const;

    // Runs `show` unless a report is showing already. A failure inside it
    // ends the report with the exclamation beep.
    void Report(const std::function<void()>& show);
    bool IsReporting() const { return reporting_; }

private:
    ApplicationInfo* previous_;
    bool reporting_ = false;
};
