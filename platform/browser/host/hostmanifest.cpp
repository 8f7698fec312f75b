/*
 * Writes and deletes the JSON file through which Chromium finds a native messaging host. The
 * file's path is built from the folder and the host name in one place, so installing and removing
 * under the default name reach the same file.
 */
#include "platform/browser/host/hostmanifest.h"

#include "platform/browser/host/browserprotocol.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cstdlib>

namespace {

QString manifestPath(const std::string& folder,
                     const QString& hostName = BrowserProtocol::Instance().hostName()) {
    return QDir(QString::fromStdString(folder)).filePath(hostName + ".json");
}

} // namespace

std::string UserManifestFolder() {
    // An empty XDG_CONFIG_HOME counts as unset. With HOME=/home/user the result is then
    // /home/user/.config/chromium/NativeMessagingHosts.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base =
        config && *config
            ? config
            : std::string(std::getenv("HOME") ? std::getenv("HOME") : "") + "/.config";
    return base + "/chromium/NativeMessagingHosts";
}

bool InstallHostManifest(const std::string& folder, const std::string& hostPath) {
    return InstallHostManifest(folder, hostPath, BrowserProtocol::Instance().hostName());
}

bool InstallHostManifest(const std::string& folder, const std::string& hostPath,
                         const QString& hostName) {
    const BrowserProtocol& protocol = BrowserProtocol::Instance();
    // Chromium looks the file up by host name, so "name" has to equal the file name without
    // ".json". "allowed_origins" limits which extension may start the host.
    QJsonObject manifest{{"name", hostName},
                         {"description", "Translation add-ins for the browser"},
                         {"path", QString::fromStdString(hostPath)},
                         {"type", "stdio"},
                         {"allowed_origins", QJsonArray{protocol.extensionOrigin()}}};
    if (!QDir().mkpath(QString::fromStdString(folder)))
        return false;
    // QSaveFile writes to a temporary file and replaces the manifest on commit, so a failure
    // leaves the earlier one whole. commit also reports a failed write, which is why the result of
    // write is not checked.
    QSaveFile file(manifestPath(folder, hostName));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(manifest).toJson());
    return file.commit();
}

bool RemoveHostManifest(const std::string& folder) {
    // Removes the manifest of the default host name; one installed under another name stays. A
    // missing file counts as success, so removal can be repeated.
    QFile file(manifestPath(folder));
    return !file.exists() || file.remove();
}
