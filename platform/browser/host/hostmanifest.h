#pragma once
// The native messaging manifest that lets the extension start the host:
// Chromium reads it from "NativeMessagingHosts" in the folder of its user
// data (for the user: $XDG_CONFIG_HOME/chromium, by default ~/.config/chromium).

#include <QString>

#include <string>

// The folder of the user's Chromium manifests.
std::string UserManifestFolder();

// Writes (or, for Remove, deletes) the manifest naming `hostPath` in
// `folder`, made when missing. False on failure.
bool InstallHostManifest(const std::string& folder, const std::string& hostPath);
// The same for another host our extension may start (the benchmark's).
bool InstallHostManifest(const std::string& folder, const std::string& hostPath,
                         const QString& hostName);
bool RemoveHostManifest(const std::string& folder);
