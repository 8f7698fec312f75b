#pragma once
// The browser host: one frame per window of the user's browser, kept in
// step with the windows, tabs and navigations the extension reports; the
// toolbars the bands make there shown in the extension's toolbar menu,
// and the user's presses on them passed back; the menus the add-ins open
// shown there too.

#include "platform/browser/host/browserframe.h"
#include "platform/browser/host/extensionport.h"

#include <QObject>

#include <map>
#include <memory>

class BrowserHost {
public:
    explicit BrowserHost(ExtensionPort& port);
    // Unsites every band.
    ~BrowserHost();
    BrowserHost(const BrowserHost&) = delete;
    BrowserHost& operator=(const BrowserHost&) = delete;

    // Handles the port's messages; `ended` runs when the browser has gone
    // and every band has been unsited.
    void Start(std::function<void()> ended);

    // Null for a window the host has no frame of.
    BrowserFrame* Frame(qint64 window);

private:
    void handle(const QJsonObject& message);
    void openFrame(qint64 window, qint64 tab);
    void probe(const QJsonObject& message);
    UINT showMenu(qint64 window, HMENU menu);
    void pressToolbar(const QJsonObject& message, bool dropDown);
    void scheduleToolbarSync();
    void syncToolbars(bool always, qint64 only = -1);
    void stop();

    ExtensionPort& port_;
    BrowserRequestsPtr requests_;
    std::string session_;
    std::map<qint64, std::unique_ptr<BrowserFrame>> frames_;
    std::map<qint64, QByteArray> shownToolbars_;
    QObject context_;
};
