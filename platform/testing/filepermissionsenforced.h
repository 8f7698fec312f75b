#pragma once
// For tests of files a user may not read or write: root passes every file
// permission check, so while the scope lives the calling thread gives up the
// rights that override them (root still owns its own files, such as the
// tests' registry). Without `on`, or for a test that is not root, nothing
// changes.

class FilePermissionsEnforced {
public:
    explicit FilePermissionsEnforced(bool on);
    ~FilePermissionsEnforced();
    FilePermissionsEnforced(const FilePermissionsEnforced&) = delete;
    FilePermissionsEnforced& operator=(const FilePermissionsEnforced&) = delete;

private:
    bool dropped_ = false;
};
