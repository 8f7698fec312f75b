#pragma once
// The browser host: one frame per window of the user's browser, kept in
// step with the windows, tabs and navigations the extension reports; the
// toolbars the bands make there shown in the extension's toolbar menu,
// and the user's presses on them passed back; the menus the add-ins open
// shown there too; the context menu's entries the add-ins registered
// offered in the browser's context menu and run on the page chosen.

#include "platform/browser/host/browserframe.h"
#include "platform/browser/host/extensionport.h"
#include "platform/browser/menuext.h"

#include <QObject>

#include <map>
#include <memory>
#include <set>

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
    void refuse(const QJsonObject& message, const char* why);
    void probe(BrowserFrame& frame, const QJsonObject& message);
    UINT showMenu(qint64 window, HMENU menu, POINT at, HWND owner);
    void pressToolbar(BrowserFrame& frame, const QJsonObject& message, bool dropDown);
    void offerContextMenus();
    void runContextCommand(BrowserFrame& frame, const QJsonObject& message);
    void toolbarChanged(HWND toolbar);
    // Sends the toolbars of the windows whose toolbars changed, once the
    // window messages now queued have run.
    void scheduleToolbarSync();
    void syncToolbars();
    void sendToolbar(qint64 window, BrowserFrame& frame, bool always);
    void stop();

    ExtensionPort& port_;
    BrowserRequestsPtr requests_;
    std::string session_;
    std::map<qint64, std::unique_ptr<BrowserFrame>> frames_;
    // The window of each frame's site window, where its toolbars are.
    std::map<HWND, qint64> windowOfSite_;
    std::set<qint64> changedToolbars_;
    bool syncQueued_ = false;
    std::map<qint64, QByteArray> shownToolbars_;
    std::vector<MenuExtEntry> contextEntries_;
    QObject context_;
};
