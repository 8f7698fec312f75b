#pragma once
// The web translator's options window: it edits the values of "Proxy
// Server Preferences". OK checks what was typed, looks up an upstream
// proxy that changed, writes the values that changed and closes; a
// mistake is said in the window, which stays open on the field at fault.

#include "platform/ui/templatedialog.h"
#include "webproxy/server/httpproxyprefs.h"

#include <QFutureWatcher>

#include <optional>

class QLabel;
class QLineEdit;

class ProxyOptionsDialog : public TemplateDialog {
public:
    static constexpr int kTemplateId = 7810;
    enum ControlId {
        IDC_PORT = 1001,
        IDC_PROXY_ENABLED,
        IDC_INITIAL_FORM,
        IDC_NEVER_TRANSLATE,
        IDC_TASKBAR_ICON,
        IDC_THROUGH_UPSTREAM,
        IDC_UPSTREAM_HOST,
        IDC_UPSTREAM_PORT,
        IDC_DIRECT_HOSTS,
        IDC_MESSAGE,
    };

    explicit ProxyOptionsDialog(QWidget* parent = nullptr);

    // The window's layout in each UI language.
    static void RegisterTemplates();

    // The mistake or the look-up the window shows; empty when none.
    QString Message() const;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    // A look-up still running is forgotten: nothing is saved.
    void OnCancel() override;

private:
    // The values the controls hold; nothing when one of them is no value
    // (the window then says so).
    std::optional<ProxyPrefValues> readControls();
    bool upstreamChanged(const ProxyPrefValues& values) const;
    // Looks the upstream proxy up without holding the window, then saves.
    void lookUpThenSave(const ProxyPrefValues& values);
    void save(const ProxyPrefValues& values);
    void showMessage(const QString& text, QWidget* field = nullptr);
    QLineEdit* edit(int id) const;

    ProxyPrefValues loaded_;
    int loadedForm_ = 0;
    // What OK saves once the look-up has found the upstream proxy.
    ProxyPrefValues pending_;
    QFutureWatcher<std::optional<uint32_t>> lookup_;
};
