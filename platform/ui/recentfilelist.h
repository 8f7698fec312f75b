#pragma once
// The recently used files of a program, newest first, kept in its profile
// as "File1", "File2" ... of the section "Recent File List".

#include <string>
#include <vector>

class AppProfile;

class RecentFileList {
public:
    explicit RecentFileList(int size);

    // Moves the path to the front, or puts it there and drops the oldest.
    void Add(const std::string& path);
    void Remove(int index);
    int GetSize() const { return size_; }
    const std::vector<std::string>& Files() const { return files_; }

    void ReadList(const AppProfile& profile);
    // Writes every place; the empty ones as empty texts.
    void WriteList(AppProfile& profile) const;

private:
    int size_;
    std::vector<std::string> files_;
};
